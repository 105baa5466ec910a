/*
 * Builds the old-photography tool window and applies its effect to the editor's colour image. Two
 * 0..10 sliders set the paper yellowing and the contrast deterioration, and each slider's label
 * echoes its position. Apply tints the red, green and blue planes within the selection mask, then
 * runs the editor's RGB contrast step, then redraws. The window hides afterwards whether or not
 * the effect ran.
 */
#include "pixelops/windows/old_photography_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/colour_effects.h"

TForm86* Form86 = nullptr;

TForm86::TForm86() : Form(86, QStringLiteral("Old photography"), FormKind::Tool)
{
    setCentredOnDesktop(true);
    auto* sliders = addControl<QWidget>("slidersPanel");
    auto* grid = new QGridLayout(sliders);
    grid->setContentsMargins(0, 0, 0, 0);
    // Puts the caption, slider and number label in columns 0, 1 and 2 of grid row r. It hands the
    // slider and label back through the reference parameters, which fills the caller's TrackBar
    // and Label members. The label starts at the slider's position, so the two agree before any
    // change signal arrives.
    auto row = [&](int r, const char* caption, const char* sliderName, const char* labelName, int position,
                   QSlider*& slider, QLabel*& label) {
        auto* text = new QLabel(QString::fromLatin1(caption), sliders);
        text->setObjectName(QString::fromLatin1(sliderName) + QStringLiteral("Caption"));
        slider = new QSlider(Qt::Horizontal, sliders);
        slider->setObjectName(QString::fromLatin1(sliderName));
        slider->setRange(0, 10);
        slider->setValue(position);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setMinimumWidth(160);
        label = new QLabel(QString::number(position), sliders);
        label->setObjectName(QString::fromLatin1(labelName));
        grid->addWidget(text, r, 0);
        grid->addWidget(slider, r, 1);
        grid->addWidget(label, r, 2);
    };
    row(0, "Paper yellowing", "TrackBar1", "Label1", 5, TrackBar1, Label1);
    row(1, "Contrast deterioration", "TrackBar2", "Label2", 3, TrackBar2, Label2);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(TrackBar2, &QSlider::valueChanged, [this] { TrackBar2Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm86::FormCreate() { startupTick(); }

void TForm86::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value())); }

void TForm86::TrackBar2Change() { Label2->setText(QString::number(TrackBar2->value())); }

void TForm86::Button1Click()
{
    TForm11& e = *Form11;
    // When the colour planes are incomplete, requireColourPlanes gives the editor's message; the
    // window still hides and no plane is touched.
    if (!e.requireColourPlanes()) {
        Hide();
        return;
    }
    // The plane width and height come from ChannelSize[1], and the yellowing slider's raw position
    // is passed straight through.
    orv::applyOldPhotography(orv::TonePlanes::colour(e.RedPlane, e.GreenPlane, e.BluePlane), e.SelectionMask,
                             e.ChannelSize[1].width, e.ChannelSize[1].height, TrackBar1->value());
    // The contrast step runs after the tint, so it works on the tinted values. The slider position
    // is first mapped through oldPhotographyContrast.
    e.RGBContrast(false, orv::oldPhotographyContrast(TrackBar2->value()));
    e.drawimage();
    Hide();
}
