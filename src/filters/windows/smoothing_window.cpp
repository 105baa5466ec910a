/*
 * Builds the smoothing tool: a smoothness slider (1 to 10) echoed in a label, spin boxes for
 * iterations (1 to 1000) and radius (1 to 20), Apply, and a pin picture. Apply hides the window
 * unless it is pinned. It turns the smoothness into BilateralRangeDecay and then runs the
 * filtering-masks window's BilateralFilter2 with the radius and the iteration count.
 */
#include "filters/windows/smoothing_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "filters/neighbourhood_filters.h"
#include "filters/windows/filtering_masks_window.h"
#include "frame/startup.h"
#include "platform/pin_picture.h"

TForm95* Form95 = nullptr;

TForm95::TForm95() : Form(95, QStringLiteral("Smoothing"), FormKind::Tool, QSize(489, 57))
{
    QWidget* row = addRow();
    GroupBox1 = addControlTo<QGroupBox>(row, "GroupBox1", QStringLiteral("Smoothness"));
    new QHBoxLayout(GroupBox1);
    TrackBar1 = addControlTo<QSlider>(GroupBox1, "TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(1, 10);
    TrackBar1->setValue(7);
    // The label is given "7" directly because setValue ran before the slider's signal was
    // connected.
    Label1 = addControlTo<QLabel>(GroupBox1, "Label1", QStringLiteral("7"));
    GroupBox2 = addControlTo<QGroupBox>(row, "GroupBox2", QStringLiteral("Iterations"));
    new QHBoxLayout(GroupBox2);
    SpinEdit1 = addControlTo<QSpinBox>(GroupBox2, "SpinEdit1");
    SpinEdit1->setRange(1, 1000);
    SpinEdit1->setValue(1);
    GroupBox3 = addControlTo<QGroupBox>(row, "GroupBox3", QStringLiteral("Radius"));
    new QHBoxLayout(GroupBox3);
    SpinEdit2 = addControlTo<QSpinBox>(GroupBox3, "SpinEdit2");
    SpinEdit2->setRange(1, 20);
    SpinEdit2->setValue(5);
    Button1 = addControlTo<QPushButton>(row, "Button1", QStringLiteral("Apply"));
    Image1 = addControlTo<QLabel>(row, "Image1");

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    orv::setUpPinPicture(Image1, [this] { Image1Click(); });
}

void TForm95::FormCreate()
{
    startupTick();
    // Each creation starts unpinned, so Apply hides the window until the pin picture is clicked.
    Pinned = false;
}

void TForm95::FormShow() { orv::showPinPicture(Image1, Pinned); }

void TForm95::Image1Click() { orv::togglePin(Image1, Pinned); }

void TForm95::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value())); }

void TForm95::Button1Click()
{
    if (!Pinned) Hide();
    // The decay is stored before the filter call, so it always reflects the slider at the moment
    // of Apply.
    BilateralRangeDecay = orv::bilateralDecayForSmoothness(TrackBar1->value());
    // Radius comes first and iterations second; both spin ranges fit in 16 bits, so the casts keep
    // their values.
    Form42->BilateralFilter2(static_cast<std::uint16_t>(SpinEdit2->value()), static_cast<std::uint16_t>(SpinEdit1->value()));
}
