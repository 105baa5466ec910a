// Editing modes of the document: channel switches, column sharing, the fall-back to one channel,
// the mode switch of menus, buttons and the filter list, the Info labels and the Layers window.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "frame/string_table_window.h"

using namespace orv::test;

namespace {

// Each sample's value comes from its coordinates, so a read shows where the sample came from. For
// example, pattern(10, 20) is 10 * 100 + 20 = 1020.
std::uint16_t pattern(int x, int y) { return static_cast<std::uint16_t>(x * 100 + y); }

// Every test here works on the shared editor Form11 and its companion windows, through the helpers
// that EditorViewTest provides.
class Channels : public EditorViewTest {};

} // namespace

// After Red1Click the layer shares its storage with the red plane, so a write to either one is
// seen in the other. SetArraySize then allocates a new layer, and the sharing ends.
TEST_F(Channels, SwitchSharesColumnsUntilAnAllocationSeparatesThem)
{
    loadColour(8, 6, pattern);
    // This switches to the red channel in single-channel, grayscale view.
    Form11->Red1Click();
    EXPECT_EQ(Form11->ActiveChannel, "red");
    EXPECT_FALSE(Form11->CompositeView);
    EXPECT_TRUE(Form11->GrayscaleView);
    EXPECT_TRUE(Form11->CommitOnDraw) << "the switch's redraw ends ready to commit";
    EXPECT_EQ(snapshots, 0) << "a channel switch takes no undo snapshot";

    // These writes go in both directions: layer to red, then red to layer.
    Form11->LayerPlane[5][5] = 4242;
    EXPECT_EQ(Form11->RedPlane[5][5], 4242);
    Form11->RedPlane[2][3] = 77;  // a brush writing the colour plane is seen in the layer
    EXPECT_EQ(Form11->LayerPlane[2][3], 77);

    // An 8 × 6 size gives 18 columns and 16 rows, ten more than the image in each direction.
    // Samples at indices inside both the old and new layer are copied over. After the call, a
    // write to the layer no longer reaches red, as the 4242 check below shows.
    Form11->SetArraySize(8, 6);
    EXPECT_EQ(Form11->LayerPlane.columns(), 18);
    EXPECT_EQ(Form11->LayerPlane.rows(), 16);
    EXPECT_EQ(Form11->LayerPlane[5][5], 4242) << "samples that fit are kept";
    Form11->LayerPlane[5][5] = 1;
    EXPECT_EQ(Form11->RedPlane[5][5], 4242);
    EXPECT_EQ(Form11->ImageWidth, 8) << "SetArraySize leaves the image size alone";
}

// A channel switch sets ImageWidth and ImageHeight from that channel's own loaded size, not from
// red's 10 × 8. The layer then shares storage with the chosen plane.
TEST_F(Channels, GreenAndBlueTakeTheirOwnPlaneSize)
{
    // The first argument of loadChannel picks the plane: 1 red, 2 green, 3 blue.
    loadChannel(1, 10, 8, pattern);
    loadChannel(2, 4, 3, pattern);
    loadChannel(3, 6, 5, pattern);
    Form11->Green1Click();
    EXPECT_EQ(Form11->ActiveChannel, "green");
    EXPECT_EQ(Form11->ImageWidth, 4);
    EXPECT_EQ(Form11->ImageHeight, 3);
    EXPECT_TRUE(Form11->LayerPlane.sharesWith(Form11->GreenPlane));
    Form11->Blue1Click();
    EXPECT_EQ(Form11->ImageWidth, 6);
    EXPECT_EQ(Form11->ImageHeight, 5);
    EXPECT_TRUE(Form11->LayerPlane.sharesWith(Form11->BluePlane));
}

// Only the red plane is loaded here. A switch to a missing plane changes nothing: ActiveChannel
// and CommitOnDraw keep their values. The switch to the RGB composite is refused in the same way.
TEST_F(Channels, SwitchToAPlaneNotLoadedDoesNothing)
{
    loadSinglePlane(5, 4, pattern);
    // CommitOnDraw is set beforehand so that a switch which reset it would be caught.
    Form11->CommitOnDraw = true;
    Form11->Blue1Click();
    EXPECT_EQ(Form11->ActiveChannel, "red");
    EXPECT_TRUE(Form11->CommitOnDraw);
    Form11->RGB1Click();
    EXPECT_EQ(Form11->ActiveChannel, "red");
    EXPECT_FALSE(Form11->CompositeView);
}

// Red and green are 640 × 480 but blue is 320 × 240, so RGB1Click cannot build the composite. It
// falls back to blue, the last loaded plane, and takes blue's size as the image size.
TEST_F(Channels, UnequalPlanesFallBackToTheLastLoadedChannelAndKeepItIntact)
{
    loadChannel(1, 640, 480, pattern);
    loadChannel(2, 640, 480, pattern);
    // Blue samples are x + y, so BluePlane[300][200] reads 500 as long as the plane is untouched.
    loadChannel(3, 320, 240, [](int x, int y) { return static_cast<std::uint16_t>(x + y); });
    // The image size is set to the larger planes' size, so the fall-back must actively shrink it
    // to blue's.
    Form11->ImageWidth = 640;
    Form11->ImageHeight = 480;
    Form11->RGB1Click();

    EXPECT_EQ(Form11->ActiveChannel, "blue");
    EXPECT_FALSE(Form11->CompositeView);
    EXPECT_TRUE(Form11->GrayscaleView);
    // The layer is the blue plane, at its own size.
    EXPECT_TRUE(Form11->LayerPlane.sharesWith(Form11->BluePlane));
    EXPECT_EQ(Form11->ImageWidth, 320);
    EXPECT_EQ(Form11->ImageHeight, 240);
    // The menus follow into single-channel mode.
    EXPECT_TRUE(Form11->Filters1->isEnabled());
    EXPECT_FALSE(Form11->Freerotate1->isEnabled());

    // The next committing redraw writes the layer back where it came from: blue keeps its size
    // and its samples.
    Form11->LayerPlane[10][20] = 999;
    // This redraw commits the layer back into blue. Blue keeps its 320 × 240 size and gets the
    // written 999. Blue's other samples and the red plane are left as they were.
    Form11->drawimage();
    EXPECT_EQ(Form11->ChannelSize[3], (TPlaneSize{320, 240}));
    EXPECT_EQ(Form11->BluePlane[10][20], 999);
    EXPECT_EQ(Form11->BluePlane[300][200], 500);
    EXPECT_EQ(Form11->RedPlane[10][20], pattern(10, 20));
}

// Blue disappears while the editor is in colour mode. drawimage then falls back to green, resets
// the brush page to 0 and disables tab pages 1 to 3. RGB1Click after blue is loaded again enables
// those pages once more.
TEST_F(Channels, MissingPlaneLeavesColourModeAndLocksTheBrushPages)
{
    loadColour(6, 4, pattern);
    Form11->BlueLoaded = false;
    // The tab control and ToolPage are moved to page 2 first, so the reset to 0 can be seen.
    Form11->PageControl4->setCurrentIndex(2);
    Form11->ToolPage = 2;
    Form11->drawimage();

    EXPECT_EQ(Form11->ActiveChannel, "green");
    EXPECT_FALSE(Form11->CompositeView);
    EXPECT_TRUE(Form11->GrayscaleView);
    EXPECT_TRUE(Form11->LayerPlane.sharesWith(Form11->GreenPlane));
    EXPECT_EQ(Form11->PageControl4->currentIndex(), 0);
    EXPECT_EQ(Form11->ToolPage, 0);
    for (int page : {1, 2, 3}) EXPECT_FALSE(Form11->PageControl4->isTabEnabled(page)) << page;
    EXPECT_TRUE(Form11->PageControl4->isTabEnabled(4)) << "Sharpen is never disabled";

    // Back in colour mode the pages come back.
    Form11->BlueLoaded = true;
    Form11->RGB1Click();
    EXPECT_EQ(Form11->ActiveChannel, "rgb");
    for (int page : {1, 2, 3}) EXPECT_TRUE(Form11->PageControl4->isTabEnabled(page)) << page;
}

// The luminance switch from the menu, and Button8 of the Layers window, both leave composite RGB
// mode in place. This holds even with LuminanceLoaded set. Neither takes a snapshot nor changes
// the size.
TEST_F(Channels, LuminanceChangesNothing)
{
    loadColour(4, 3, pattern);
    Form11->LuminanceLoaded = true;
    Form11->CommitOnDraw = true;
    Form11->Luminance1Click();
    Form56->Button8Click();
    EXPECT_EQ(Form11->ActiveChannel, "rgb");
    EXPECT_TRUE(Form11->CompositeView);
    EXPECT_TRUE(Form11->CommitOnDraw);
    EXPECT_EQ(Form11->ImageWidth, 4);
    EXPECT_EQ(snapshots, 0);
}

// Each row gives a control's expected enabled state after Lock1 (colour mode) and after UnLock1
// (single-channel mode). '-' means the call leaves the control alone, so it keeps the state it
// started in.
TEST_F(Channels, ModeSwitchSetsMenusButtonsAndOtherWindows)
{
    const struct {
        const char* name;
        std::function<bool()> enabled;
        char lock, unlock;  // 'Y', 'N' or '-' (left as it was)
    } rows[] = {
        {"Freerotate1", [] { return Form11->Freerotate1->isEnabled(); }, 'Y', 'N'},
        {"Removedarkframe1", [] { return Form11->Removedarkframe1->isEnabled(); }, 'Y', 'N'},
        {"Filters1", [] { return Form11->Filters1->isEnabled(); }, 'N', 'Y'},
        {"Mapstyle1", [] { return Form11->Mapstyle1->isEnabled(); }, 'N', 'Y'},
        {"RGBfilters1", [] { return Form11->RGBfilters1->isEnabled(); }, 'Y', '-'},
        {"ToolButton12", [] { return Form11->ToolButton12->isEnabled(); }, 'Y', 'N'},
        {"ToolButton27", [] { return Form11->ToolButton27->isEnabled(); }, 'N', 'Y'},
        {"ToolButton19", [] { return Form11->ToolButton19->isEnabled(); }, '-', 'Y'},
        {"ListBox2", [] { return Form11->ListBox2->isEnabled(); }, '-', 'Y'},
        {"Form57.ToolButton13", [] { return Form57->ToolButton13->isEnabled(); }, 'N', 'Y'},
        {"Form15.Button1", [] { return Form15->Button1->isEnabled(); }, 'N', 'Y'},
        {"Form20.Button2", [] { return Form20->Button2->isEnabled(); }, 'N', 'Y'},
        {"Form39.Button1", [] { return Form39->Button1->isEnabled(); }, 'N', 'Y'},
        {"Form70.Button1", [] { return Form70->Button1->isEnabled(); }, 'Y', 'N'},
        {"Form68.Button1", [] { return Form68->Button1->isEnabled(); }, 'Y', 'N'},
    };
    // Items whose tools are not reachable yet are hidden, and a hidden action reports itself
    // disabled: show them while their enabled state is checked.
    const bool wasVisible[] = {Form11->Freerotate1->isVisible(), Form11->Removedarkframe1->isVisible()};
    // A hidden QAction reports itself disabled, so the two hidden items are shown while they are
    // checked. Their visibility is restored at the end.
    for (QAction* a : {Form11->Freerotate1, Form11->Removedarkframe1}) a->setVisible(true);
    // Every row is run from both all-off and all-on. A control the call never touches would pass a
    // one-state check by chance.
    for (bool startEnabled : {false, true}) {
        auto setAll = [&](bool on) {
            for (QAction* a : {Form11->Freerotate1, Form11->Removedarkframe1, Form11->Filters1,
                               Form11->Mapstyle1, Form11->RGBfilters1})
                a->setEnabled(on);
            for (QWidget* w : std::initializer_list<QWidget*>{
                     Form11->ToolButton12, Form11->ToolButton27, Form11->ToolButton19, Form11->ListBox2,
                     Form57->ToolButton13, Form15->Button1, Form20->Button2, Form39->Button1,
                     Form70->Button1, Form68->Button1})
                w->setEnabled(on);
        };
        for (bool colour : {true, false}) {
            setAll(startEnabled);
            // Lock1 puts the controls in colour mode, as with the RGB composite; UnLock1 puts them
            // in single-channel mode.
            colour ? Form11->Lock1() : Form11->UnLock1();
            for (const auto& row : rows) {
                const char want = colour ? row.lock : row.unlock;
                // For example, RGBfilters1 after UnLock1 is '-'. Starting disabled it must stay
                // disabled, and starting enabled it must stay enabled.
                const bool expected = want == '-' ? startEnabled : want == 'Y';
                EXPECT_EQ(row.enabled(), expected)
                    << row.name << (colour ? " Lock1" : " UnLock1") << " from " << startEnabled;
            }
        }
    }
    // The visibility is put back as it was, because later tests use the same shared editor.
    Form11->Freerotate1->setVisible(wasVisible[0]);
    Form11->Removedarkframe1->setVisible(wasVisible[1]);
}

// This uses the same table scheme for the shortcut buttons. Here the controls are looked up by
// object name in Form11 and in Form57.
TEST_F(Channels, ModeSwitchSetsTheShortcutButtons)
{
    // findChild returns null for a name that does not exist. The ASSERT_NE below then stops the
    // test and names the row.
    auto bar = [](const char* name) { return Form11->findChild<QWidget*>(QString::fromLatin1(name)); };
    auto tools = [](const char* name) { return Form57->findChild<QWidget*>(QString::fromLatin1(name)); };
    // 'Y', 'N' or '-' (left as it was) after Lock1 and UnLock1.
    const struct {
        const char* name;
        QWidget* control;
        char lock, unlock;
    } rows[] = {
        {"ToolButton19", bar("ToolButton19"), '-', 'Y'}, {"ToolButton20", bar("ToolButton20"), '-', 'Y'},
        {"ToolButton42", bar("ToolButton42"), '-', '-'}, {"ToolButton44", bar("ToolButton44"), '-', '-'},
        {"ToolButton21", bar("ToolButton21"), '-', 'Y'}, {"ToolButton22", bar("ToolButton22"), '-', 'Y'},
        {"ToolButton24", bar("ToolButton24"), '-', 'Y'}, {"ToolButton25", bar("ToolButton25"), '-', 'Y'},
        {"ComboBox2", bar("ComboBox2"), '-', '-'},       {"ToolButton27", bar("ToolButton27"), 'N', 'Y'},
        {"DsEdit1", bar("DsEdit1"), '-', '-'},           {"ToolButton29", bar("ToolButton29"), '-', 'Y'},
        {"ToolButton45", bar("ToolButton45"), '-', '-'}, {"ToolButton30", bar("ToolButton30"), '-', 'Y'},
        {"ToolButton46", bar("ToolButton46"), '-', '-'}, {"ToolButton31", bar("ToolButton31"), '-', 'Y'},
        {"ToolButton32", bar("ToolButton32"), '-', 'Y'}, {"ToolButton34", bar("ToolButton34"), '-', '-'},
        {"ToolButton35", bar("ToolButton35"), '-', '-'}, {"ToolButton36", bar("ToolButton36"), '-', '-'},
        {"ToolButton37", bar("ToolButton37"), '-', '-'}, {"ToolButton40", bar("ToolButton40"), '-', '-'},
        {"ToolButton41", bar("ToolButton41"), '-', '-'}, {"ToolButton7", bar("ToolButton7"), 'Y', 'N'},
        {"ToolButton12", bar("ToolButton12"), 'Y', 'N'},
        {"Form57.ToolButton1", tools("ToolButton1"), 'N', 'Y'},   {"Form57.ToolButton2", tools("ToolButton2"), 'N', 'Y'},
        {"Form57.ToolButton3", tools("ToolButton3"), 'N', 'Y'},   {"Form57.ToolButton4", tools("ToolButton4"), 'N', 'Y'},
        {"Form57.ToolButton6", tools("ToolButton6"), 'N', 'Y'},   {"Form57.ToolButton8", tools("ToolButton8"), 'N', 'Y'},
        {"Form57.ToolButton5", tools("ToolButton5"), 'N', 'Y'},   {"Form57.SpinEdit1", tools("SpinEdit1"), '-', '-'},
        {"Form57.ToolButton10", tools("ToolButton10"), 'N', 'Y'}, {"Form57.ToolButton11", tools("ToolButton11"), 'N', 'Y'},
        {"Form57.ToolButton13", tools("ToolButton13"), 'N', 'Y'}, {"Form57.ToolButton12", tools("ToolButton12"), 'N', 'Y'},
        {"Form57.ToolButton14", tools("ToolButton14"), '-', '-'}, {"Form57.ToolButton16", tools("ToolButton16"), '-', '-'},
        {"Form57.ToolButton17", tools("ToolButton17"), '-', '-'}, {"Form57.ToolButton18", tools("ToolButton18"), '-', '-'},
    };
    for (bool startEnabled : {false, true})
        for (bool colour : {true, false}) {
            for (const auto& row : rows) {
                ASSERT_NE(row.control, nullptr) << row.name;
                row.control->setEnabled(startEnabled);
            }
            colour ? Form11->Lock1() : Form11->UnLock1();
            for (const auto& row : rows) {
                const char want = colour ? row.lock : row.unlock;
                EXPECT_EQ(row.control->isEnabled(), want == '-' ? startEnabled : want == 'Y')
                    << row.name << (colour ? " Lock1" : " UnLock1") << " from " << startEnabled;
            }
        }
    // Every listed control is left enabled, so later tests on the shared windows start from a
    // known state.
    for (const auto& row : rows) row.control->setEnabled(true);
}

// In colour mode Form37's Button2 is disabled. In single-channel mode it copies TrackBar1's
// enabled state, and Button1 stays enabled.
TEST_F(Channels, InverseFftComesBackOnlyWhileTheSpectrumSliderIsUsable)
{
    for (bool sliderOn : {false, true}) {
        Form37->TrackBar1->setEnabled(sliderOn);
        Form11->Lock1();
        EXPECT_FALSE(Form37->Button2->isEnabled());
        Form11->UnLock1();
        EXPECT_EQ(Form37->Button2->isEnabled(), sliderOn);
        EXPECT_TRUE(Form37->Button1->isEnabled());
    }
}

// The filter list has 28 entries in single-channel mode and 21 in colour mode. The current index
// is kept when it is still in range and cleared when it is not.
TEST_F(Channels, FilterListFollowsTheModeAndKeepsTheChoiceByPosition)
{
    QComboBox* list = Form42->ComboBox1;
    int changes = 0;
    // The connection counts every currentIndexChanged signal. It is disconnected at the end, so
    // the lambda never outlives the local counter.
    auto watch = QObject::connect(list, &QComboBox::currentIndexChanged, [&] { ++changes; });

    Form11->UnLock1();
    ASSERT_EQ(list->count(), 28);
    EXPECT_EQ(list->itemText(0), "(Sharpening) Laplace filter");
    // The trailing spaces are part of the item text, and the comparison is exact.
    EXPECT_EQ(list->itemText(27), "(Softening) Radial blur      ");
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->placeholderText(), "Select filter");

    // Index 3 exists in both lists, so Lock1 keeps it.
    list->setCurrentIndex(3);
    changes = 0;
    Form11->Lock1();
    ASSERT_EQ(list->count(), 21);
    EXPECT_EQ(list->itemText(20), "(Softening) Gaussian Blur");
    EXPECT_EQ(list->currentIndex(), 3) << "a choice still in the list is kept";

    // A single-plane-only filter is dropped in colour mode: no choice, "Select filter".
    Form11->UnLock1();
    // Index 21 exists only in the 28-entry list. After Lock1 the list has 21 entries, 0 to 20, so
    // the choice becomes -1 and the placeholder shows.
    list->setCurrentIndex(21);
    changes = 0;
    Form11->Lock1();
    EXPECT_EQ(list->count(), 21);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), "");
    EXPECT_EQ(list->placeholderText(), "Select filter");
    // The index moves from 21 to -1, yet no currentIndexChanged is emitted during the refill.
    EXPECT_EQ(changes, 0) << "refilling from code runs no change handler";
    QObject::disconnect(watch);
}

// Mpix is width × height / 1048576, and MB is three times that. For example, 2048 × 1536 = 3145728
// gives 3.00 Mpix and 9.00 MB.
TEST_F(Channels, InfoLabels)
{
    const struct {
        int w, h;
        const char *width, *height, *mpix, *mb;
    } rows[] = {
        {2048, 1536, "2048 pix.", "1536 pix.", "3.00 Mpix.", "9.00 MB"},
        // 0.125 and 0.375: ties go to the even digit.
        {512, 256, "512 pix.", "256 pix.", "0.12 Mpix.", "0.38 MB"},
        {0, 0, "0 pix.", "0 pix.", "0.00 Mpix.", "0.00 MB"},
        // More than 2^31 pixels: the product must not wrap.
        {65536, 65536, "65536 pix.", "65536 pix.", "4096.00 Mpix.", "12288.00 MB"},
    };
    // Each row sets the size straight on the editor, then refreshInfo rewrites all four labels.
    for (const auto& r : rows) {
        Form11->ImageWidth = r.w;
        Form11->ImageHeight = r.h;
        Form11->refreshInfo();
        EXPECT_EQ(Form11->Label1->text(), r.width);
        EXPECT_EQ(Form11->Label2->text(), r.height);
        EXPECT_EQ(Form11->Label3->text(), r.mpix);
        EXPECT_EQ(Form11->Label4->text(), r.mb);
    }
}

// Button9 of the Layers window shows the composite only when red, green and blue are all loaded at
// one size. With blue at 4 × 6 it shows an error with an OK button and leaves ActiveChannel as it
// was.
TEST_F(Channels, LayersWindowShowsTheCompositeOnlyForCompletePlanes)
{
    loadChannel(1, 8, 6, pattern);
    loadChannel(2, 8, 6, pattern);
    loadChannel(3, 4, 6, pattern);
    Form11->ActiveChannel = "red";
    Form56->Button9Click();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text,
              "R,G,B channels are not loaded or channels have different dimensions");
    EXPECT_EQ(scriptedUi().messages[0].icon, orv::MsgIcon::Error);
    EXPECT_EQ(scriptedUi().messages[0].buttons, orv::MsgOk);
    EXPECT_EQ(Form11->ActiveChannel, "red");

    // Reloading blue at 8 × 6 makes all three sizes equal, so the same button now succeeds and
    // adds no message.
    loadChannel(3, 8, 6, pattern);
    Form56->Button9Click();
    EXPECT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(Form11->ActiveChannel, "rgb");
    EXPECT_TRUE(Form11->CompositeView);

    // Button6 of the Layers window switches to green.
    Form56->Button6Click();
    EXPECT_EQ(Form11->ActiveChannel, "green");
}

// These are the values the editor has before any image is loaded.
TEST_F(Channels, CreationDefaults)
{
    EXPECT_TRUE(Form11->ActiveChannel.isEmpty());
    EXPECT_EQ(Form11->ColorSpace, "N/A");
    EXPECT_FALSE(Form11->RedLoaded || Form11->GreenLoaded || Form11->BlueLoaded || Form11->LuminanceLoaded);
    EXPECT_TRUE(Form11->GrayscaleView);
    EXPECT_FALSE(Form11->BicolorView || Form11->PseudoColorView || Form11->IsoLuminanceView);
    EXPECT_FALSE(Form11->CompositeView);
    EXPECT_FALSE(Form11->CommitOnDraw);
    EXPECT_EQ(Form11->OverviewMode, 0);
    EXPECT_EQ(Form11->LastZoom, 1.0);
    EXPECT_TRUE(Form11->DrawEnabled);
    // The zoom position of an editor as it is built (the fixture sets the shared editor's).
    {
        // A separate editor is built here, because the fixture changes the zoom slider of the
        // shared one. It is destroyed at the end of the block.
        TForm11 fresh;
        EXPECT_EQ(fresh.TrackBar1->value(), 10);
        EXPECT_EQ(fresh.TrackBar1->minimum(), 1);
        EXPECT_EQ(fresh.TrackBar1->maximum(), 40);
        EXPECT_EQ(fresh.TrackBar1->repeatInterval(), 15);
    }
    // The channel pop-up: radio items, "Luminance" checked, all disabled.
    for (QAction* a : {Form11->Red1, Form11->Green1, Form11->Blue1, Form11->Luminance1, Form11->RGB1}) {
        EXPECT_TRUE(a->isCheckable());
        EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(a->isChecked(), a == Form11->Luminance1);
    }
    EXPECT_EQ(Form56->windowTitle(), "Layers");
}
