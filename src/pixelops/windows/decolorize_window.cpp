/*
 * Runs the Decolorize window, which hands the checked colour, the preserve mode and the threshold
 * to orv::decolorize over the three colour planes. The threshold slider and number box mirror each
 * other through their change handlers. A pin flag, toggled by clicking the picture, decides
 * whether Apply hides the window. The picture is refreshed at creation, on each show and on each
 * toggle.
 */
#include "pixelops/windows/decolorize_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/colour_effects.h"
#include "platform/pin_picture.h"

TForm25* Form25 = nullptr;

namespace {

// Expects `group` to have a layout already; the constructor creates each group's QVBoxLayout
// before adding buttons.
QRadioButton* radio(QGroupBox* group, const char* name, const char* caption, bool checked = false)
{
    auto* b = new QRadioButton(QString::fromLatin1(caption), group);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(checked);
    group->layout()->addWidget(b);
    return b;
}

} // namespace

TForm25::TForm25() : Form(25, QStringLiteral("Decolorize"), FormKind::Tool)
{
    setCentredOnDesktop(true);
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Color"));
    new QVBoxLayout(GroupBox1);
    RadioButton1 = radio(GroupBox1, "RadioButton1", "Red", true);
    RadioButton2 = radio(GroupBox1, "RadioButton2", "Green");
    RadioButton3 = radio(GroupBox1, "RadioButton3", "Blue");
    RadioButton6 = radio(GroupBox1, "RadioButton6", "Cyan");
    RadioButton7 = radio(GroupBox1, "RadioButton7", "Magenta");
    RadioButton8 = radio(GroupBox1, "RadioButton8", "Yellow");

    GroupBox2 = addControl<QGroupBox>("GroupBox2", QStringLiteral("Preserve"));
    new QVBoxLayout(GroupBox2);
    RadioButton4 = radio(GroupBox2, "RadioButton4", "all channels", true);
    RadioButton5 = radio(GroupBox2, "RadioButton5", "single channel");

    GroupBox3 = addControl<QGroupBox>("GroupBox3", QStringLiteral("Threshold"));
    auto* threshold = new QHBoxLayout(GroupBox3);
    TrackBar1 = new QSlider(Qt::Horizontal, GroupBox3);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The slider and the box share the range 0..65535, so copying one value into the other never
    // clamps and the two stay equal.
    TrackBar1->setRange(0, 65535);
    TrackBar1->setValue(32767);
    TrackBar1->setMinimumWidth(200);
    SpinEdit1 = new QSpinBox(GroupBox3);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 65535);
    SpinEdit1->setValue(32767);
    threshold->addWidget(TrackBar1, 1);
    threshold->addWidget(SpinEdit1);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    Image1 = addControl<QLabel>("Image1");
    Image1->setFixedSize(32, 32);

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(SpinEdit1, &QSpinBox::valueChanged, [this] { SpinEdit1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // Image1 is a QLabel, so clicks come through the pin helper rather than through a Qt signal.
    orv::onPinClick(Image1, [this] { Image1Click(); });
}

void TForm25::FormCreate()
{
    startupTick();
    // Draws the pin picture for the initial unpinned state.
    orv::showPinPicture(Image1, Pinned);
}

void TForm25::FormShow() { orv::showPinPicture(Image1, Pinned); }

void TForm25::Image1Click()
{
    // Only the flag and picture change; the next Apply reads the flag.
    Pinned = !Pinned;
    orv::showPinPicture(Image1, Pinned);
}

// Setting a control to the value it holds runs no handler, so the two stop each other.
void TForm25::TrackBar1Change() { SpinEdit1->setValue(TrackBar1->value()); }

void TForm25::SpinEdit1Change() { TrackBar1->setValue(SpinEdit1->value()); }

void TForm25::Button1Click()
{
    // The window hides before the colour planes are checked, so an unpinned window closes even
    // when the check fails.
    if (!Pinned) Hide();
    TForm11& e = *Form11;
    if (!e.requireColourPlanes()) return;
    using orv::DecolorizeColour;
    // Pairs each button with its colour. The loop keeps the last checked one, and Red is used if
    // none is checked.
    const std::pair<QRadioButton*, DecolorizeColour> colours[] = {
        {RadioButton1, DecolorizeColour::Red},  {RadioButton2, DecolorizeColour::Green},
        {RadioButton3, DecolorizeColour::Blue}, {RadioButton6, DecolorizeColour::Cyan},
        {RadioButton7, DecolorizeColour::Magenta}, {RadioButton8, DecolorizeColour::Yellow}};
    DecolorizeColour colour = DecolorizeColour::Red;
    for (const auto& [button, c] : colours)
        if (button->isChecked()) colour = c;
    // Works over entry 1's size. RadioButton5 selects "single channel", and the threshold is read
    // from the box, which the slider keeps equal to itself.
    orv::decolorize(orv::TonePlanes::colour(e.RedPlane, e.GreenPlane, e.BluePlane), e.SelectionMask,
                    e.ChannelSize[1].width, e.ChannelSize[1].height, colour, RadioButton5->isChecked(),
                    SpinEdit1->value());
    e.drawimage();
}
