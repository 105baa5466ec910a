/*
 * Paints a frame of chosen colour, opacity and size into the three colour planes. With "Outer
 * frame" it goes on a canvas first enlarged by the size on every side; without it, it goes on the
 * picture's own edge. Button1Click hides the window, checks the planes, enlarges if asked, gets
 * the painted width from frameWidth, paints with the slider opacity, then runs Form42's smoothing
 * on each channel as the two smoothing boxes ask. FrameColor is kept as 0x00BBGGRR and converted
 * with colorFromBgr.
 */
#include "pixelops/windows/frame_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "acquisition/windows/colour_scheme.h"
#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "filters/windows/filtering_masks_window.h"
#include "frame/startup.h"
#include "pixelops/decorations.h"
#include "pixelops/windows/colour_shape.h"
#include "pixelops/windows/resampling_document.h"

TForm61* Form61 = nullptr;

namespace {

// Gives the colour image a border of s pixels on every side: the picture and the selection move by
// (s, s), the new border is black and fully selected, and the image takes its new size. False, with
// nothing changed, when the framed image would be larger than the program can hold.
bool enlargeForFrame(TForm11& e, int s)
{
    const int w = e.ChannelSize[1].width, h = e.ChannelSize[1].height;
    // The sum is done in 64 bits so a large width plus twice the border cannot overflow int before
    // the size check.
    if (orv::refuseTooLarge({w + 2 * std::int64_t{s}, h + 2 * std::int64_t{s}})) return false;
    auto gauge = e.toneGauge();
    std::array<TImagePlane, 3> framed = orv::outerFramePlanes({&e.RedPlane, &e.GreenPlane, &e.BluePlane}, w, h, s, gauge);
    // An empty first plane means the framed planes could not be built; the document is still
    // unchanged at this point.
    if (framed[0].empty()) return false;
    e.RedPlane = std::move(framed[0]);
    e.GreenPlane = std::move(framed[1]);
    e.BluePlane = std::move(framed[2]);
    for (std::size_t i = 1; i <= 3; ++i) e.ChannelSize[i] = {w + 2 * s, h + 2 * s};
    // The old selection is taken out before documentResized, so it is still at hand to be copied,
    // shifted by (s, s), into the mask of the resized document.
    const TMaskPlane selection = std::move(e.SelectionMask);
    orv::documentResized(e, w + 2 * s, h + 2 * s);
    orv::moveSelectionIntoFrame(selection, w, h, s, e.SelectionMask);
    return true;
}

} // namespace

TForm61::TForm61() : Form(61, QStringLiteral("Frame"), FormKind::Tool)
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Frame settings"));
    auto* form = new QFormLayout(GroupBox1);

    auto* opacityRow = new QHBoxLayout;
    TrackBar1 = new QSlider(Qt::Horizontal, GroupBox1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(1, 100);
    TrackBar1->setValue(100);
    TrackBar1->setMinimumWidth(160);
    Label1 = new QLabel(QStringLiteral("100 %"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    opacityRow->addWidget(TrackBar1);
    opacityRow->addWidget(Label1);
    form->addRow(QStringLiteral("Opacity"), opacityRow);

    auto* colourRow = new QHBoxLayout;
    Shape1 = new QLabel(GroupBox1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // A click on the colour swatch opens the same dialog as "Change".
    orv::setUpColourShape(Shape1, [this] { Shape1MouseDown(); });
    orv::showShapeColour(Shape1, FrameColor);
    Button2 = new QPushButton(QStringLiteral("Change"), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    colourRow->addWidget(Shape1);
    colourRow->addWidget(Button2);
    colourRow->addStretch();
    form->addRow(QStringLiteral("Color "), colourRow);

    auto* sizeRow = new QHBoxLayout;
    SpinEdit1 = new QSpinBox(GroupBox1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 100);
    SpinEdit1->setValue(10);
    sizeRow->addWidget(SpinEdit1);
    sizeRow->addWidget(new QLabel(QStringLiteral("pix."), GroupBox1));
    sizeRow->addStretch();
    form->addRow(QStringLiteral("Size"), sizeRow);

    CheckBox1 = new QCheckBox(QStringLiteral("Smooth edges"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Smooth more"), GroupBox1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("Outer frame"), GroupBox1);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setChecked(true);
    form->addRow(CheckBox1);
    form->addRow(CheckBox2);
    form->addRow(CheckBox3);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm61::FormCreate() { startupTick(); }

void TForm61::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value()) + QStringLiteral(" %")); }

void TForm61::Button2Click() { orv::chooseShapeColour(Shape1, FrameColor); }

void TForm61::Shape1MouseDown() { orv::chooseShapeColour(Shape1, FrameColor); }

void TForm61::Button1Click()
{
    // The window is hidden first, so it closes even when the image is refused or cannot be
    // enlarged.
    Hide();
    TForm11& e = *Form11;
    if (!e.requireColourPlanes()) return;
    const int s = SpinEdit1->value();
    const bool outer = CheckBox3->isChecked();
    if (outer && !enlargeForFrame(e, s)) return;
    // frameWidth derives the painted width from the size, the outer choice and "Smooth edges".
    const int f = orv::frameWidth(s, outer, CheckBox1->isChecked());
    // These are read after any enlargement: with "Outer frame", an 800 × 600 image and size 10
    // give w = 820 and h = 620 here.
    const int w = e.ChannelSize[1].width, h = e.ChannelSize[1].height;
    orv::paintFrame({&e.RedPlane, &e.GreenPlane, &e.BluePlane}, w, h, f, orv::colorFromBgr(FrameColor),
                    TrackBar1->value());
    if (CheckBox1->isChecked())
        for (std::uint8_t channel = 1; channel <= 3; ++channel) Form42->Filter3(f + 1, channel, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    if (CheckBox2->isChecked())
        for (std::uint8_t channel = 1; channel <= 3; ++channel) Form42->Smooth(f + 3, channel, 0, 1);
    e.drawimage();
}
