/*
 * Puts the editor's redraw controls at fixed start values, swaps the undo hook for a counter, and
 * fills the editor's planes and size fields for tests that then redraw. The loaders index planes 1
 * red, 2 green, 3 blue.
 */
#include "editor_view_fixture.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "document/editor_module.h"
#include "document/windows/bitmap_view.h"
#include "frame/forms.h"

namespace orv::test {

void setRadio(QRadioButton* button, bool on)
{
    // An auto-exclusive button that is checked cannot be unchecked with setChecked(false), so
    // exclusivity is turned off for the change and turned back on afterwards.
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(true);
}

void EditorViewTest::SetUp()
{
    EditorTest::SetUp();
    Form11->TrackBar1->setValue(10);
    Form11->SpinEdit9->setValue(0);
    Form11->SpinEdit10->setValue(65535);
    Form11->CheckBox3->setChecked(false);
    Form11->Grayscale1->setChecked(true);
    for (QAction* a : {Form11->BiColor1, Form11->Mapstyle1, Form11->Isoluminance1}) a->setChecked(false);
    Form88->CheckBox1->setChecked(false);
    setRadio(Form88->RadioButton10, false);
    setRadio(Form88->RadioButton14, false);
    Form85->CheckBox3->setChecked(true);
    // Redraws call undoSnapshot, so counting here keeps tests from writing history; TearDown puts
    // the history save back.
    Form11->undoSnapshot = [this] { ++snapshots; };
    setViewSize(40, 30);
}

void EditorViewTest::TearDown()
{
    Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
    EditorTest::TearDown();
}

void EditorViewTest::setViewSize(int w, int h)
{
    Form11->Image1->setMinimumSize(1, 1);
    Form11->Image1->resize(w, h);
    Form11->LinkColors();
}

void EditorViewTest::loadChannel(int channel, int w, int h, const std::function<std::uint16_t(int, int)>& f)
{
    // Index 0 is null so that channel numbers index the arrays directly; channel must be 1..3.
    TImagePlane* planes[] = {nullptr, &Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
    bool* loaded[] = {nullptr, &Form11->RedLoaded, &Form11->GreenLoaded, &Form11->BlueLoaded};
    *planes[channel] = makePlane(w, h, f);
    *loaded[channel] = true;
    Form11->ChannelSize[channel] = {w, h};
}

void EditorViewTest::loadSinglePlane(int w, int h, const std::function<std::uint16_t(int, int)>& f)
{
    loadChannel(1, w, h, f);
    Form11->ImageWidth = w;
    Form11->ImageHeight = h;
    Form11->LayerPlane.shareFrom(Form11->RedPlane);
    Form11->ActiveChannel = "red";
    Form11->SelectionMask = makeMask(w, h);
}

void EditorViewTest::loadColour(int w, int h, const std::function<std::uint16_t(int, int)>& f)
{
    // Plane c gets f(x, y) + c − 1 cut to 16 bits, so f = 65535 wraps to 0 in green and 1 in blue;
    // the reference capture of c is used only inside this loadChannel call.
    for (int c = 1; c <= 3; ++c)
        loadChannel(c, w, h, [&](int x, int y) { return static_cast<std::uint16_t>(f(x, y) + c - 1); });
    Form11->ImageWidth = w;
    Form11->ImageHeight = h;
    // LayerPlane gets its own buffer one larger each way, because planes here are indexed from 1.
    Form11->LayerPlane.allocate(w + 1, h + 1);
    Form11->ActiveChannel = "rgb";
    Form11->CompositeView = true;
    Form11->SelectionMask = makeMask(w, h);
}

// Masks off the alpha byte so results compare directly with 0xRRGGBB constants.
std::uint32_t EditorViewTest::viewPixel(int c, int r) { return ViewBitmap.pixel(c, r) & 0xFFFFFFu; }

std::uint32_t EditorViewTest::overviewPixel(int c, int r) { return OverviewBitmap.pixel(c, r) & 0xFFFFFFu; }

} // namespace orv::test
