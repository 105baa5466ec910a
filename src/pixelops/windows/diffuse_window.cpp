/*
 * Runs the Diffuse window: two sliders set the X and Y strengths, each label mirroring its slider.
 * Apply hides the window and runs orv::diffuse on the colour planes through applyRandomEffect,
 * which supplies the editor, a random source and a progress object. The source is the `random`
 * member, which may be left null.
 */
#include "pixelops/windows/diffuse_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/noise.h"
#include "pixelops/windows/random_effect_windows.h"

TForm76* Form76 = nullptr;

TForm76::TForm76() : Form(76, QStringLiteral("Diffuse"), FormKind::Tool)
{
    // Asks the window system for a fixed-size dialog frame; adjustSize at the end of the
    // constructor sets that size from the layout.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    SettingsGroup = addControl<QGroupBox>("SettingsGroup", QStringLiteral("Settings"));
    auto* grid = new QGridLayout(SettingsGroup);
    // Adds one row of caption, slider and value label. Each label starts at "0", matching the
    // slider's default position of 0, and is updated only when its slider moves.
    auto strength = [&](int row, const char* caption, const char* name, const char* labelName, QLabel*& label) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), SettingsGroup), row, 0);
        auto* slider = new QSlider(Qt::Horizontal, SettingsGroup);
        slider->setObjectName(QString::fromLatin1(name));
        slider->setRange(0, 30);
        slider->setMinimumWidth(200);
        grid->addWidget(slider, row, 1);
        label = new QLabel(QStringLiteral("0"), SettingsGroup);
        label->setObjectName(QString::fromLatin1(labelName));
        grid->addWidget(label, row, 2);
        return slider;
    };
    TrackBar1 = strength(0, "Strength (X)", "TrackBar1", "strengthXLabel", strengthXLabel);
    TrackBar2 = strength(1, "Strength (Y)", "TrackBar2", "strengthYLabel", strengthYLabel);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(TrackBar2, &QSlider::valueChanged, [this] { TrackBar2Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    adjustSize();
}

void TForm76::FormCreate() { startupTick(); }

void TForm76::TrackBar1Change() { strengthXLabel->setText(QString::number(TrackBar1->value())); }

void TForm76::TrackBar2Change() { strengthYLabel->setText(QString::number(TrackBar2->value())); }

void TForm76::Button1Click()
{
    Hide();
    // The strengths are read before the callback, which captures them by reference.
    const int a = TrackBar1->value(), b = TrackBar2->value();
    // `random` is passed as it stands. When it is null, Apply uses a generator seeded from the
    // clock.
    applyRandomEffect(random, [&](TForm11& e, orv::Random& source, orv::Progress& progress) {
        // The diffusion covers entry 1's size of the colour planes and is limited by the selection
        // mask.
        orv::diffuse(e.RedPlane, e.GreenPlane, e.BluePlane, e.SelectionMask, e.ChannelSize[1].width,
                     e.ChannelSize[1].height, a, b, source, progress);
    });
}
