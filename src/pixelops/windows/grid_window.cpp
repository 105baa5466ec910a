/*
 * Paints a grid of lines into the red, green and blue planes through orv::paintGrid, in the chosen
 * colour and opacity, with lines SpinEdit1 pixels apart. GridColor is kept as 0x00BBGGRR and
 * converted with colorFromBgr when painting. Only the "Change..." button opens the colour dialog,
 * because the swatch is set up without a click handler.
 */
#include "pixelops/windows/grid_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "acquisition/windows/colour_scheme.h"
#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/decorations.h"
#include "pixelops/windows/colour_shape.h"

TForm64* Form64 = nullptr;

TForm64::TForm64() : Form(64, QStringLiteral("Grid"), FormKind::Tool)
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Grid settings"));
    auto* form = new QFormLayout(GroupBox1);

    auto* opacityRow = new QHBoxLayout;
    TrackBar1 = new QSlider(Qt::Horizontal, GroupBox1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(1, 100);
    TrackBar1->setValue(100);
    TrackBar1->setMinimumWidth(160);
    Label1 = new QLabel(QStringLiteral("100%"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    opacityRow->addWidget(TrackBar1);
    opacityRow->addWidget(Label1);
    form->addRow(QStringLiteral("Opacity"), opacityRow);

    auto* colourRow = new QHBoxLayout;
    Shape1 = new QLabel(GroupBox1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    orv::setUpColourShape(Shape1);
    orv::showShapeColour(Shape1, GridColor);
    Button2 = new QPushButton(QStringLiteral("Change..."), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    colourRow->addWidget(Shape1);
    colourRow->addWidget(Button2);
    colourRow->addStretch();
    form->addRow(QStringLiteral("Color"), colourRow);

    auto* spaceRow = new QHBoxLayout;
    SpinEdit1 = new QSpinBox(GroupBox1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(2, 1000);
    SpinEdit1->setValue(20);
    spaceRow->addWidget(SpinEdit1);
    spaceRow->addWidget(new QLabel(QStringLiteral("pix."), GroupBox1));
    spaceRow->addStretch();
    form->addRow(QStringLiteral("Space"), spaceRow);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm64::FormCreate() { startupTick(); }

// The percent sign follows without a space, unlike the Frame window's label.
void TForm64::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value()) + QStringLiteral("%")); }

void TForm64::Button2Click() { orv::chooseShapeColour(Shape1, GridColor); }

void TForm64::Button1Click()
{
    TForm11& e = *Form11;
    // A refusal returns before Hide, so the window stays open.
    if (!e.requireColourPlanes()) return;
    // The grid spans ImageWidth × ImageHeight, not the ChannelSize entries that the Frame window
    // reads.
    orv::paintGrid({&e.RedPlane, &e.GreenPlane, &e.BluePlane}, e.ImageWidth, e.ImageHeight, SpinEdit1->value(),
                   orv::colorFromBgr(GridColor), TrackBar1->value());
    // The window hides only after painting succeeds, and then the view is redrawn.
    Hide();
    e.drawimage();
}
