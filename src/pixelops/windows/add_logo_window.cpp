/*
 * Builds the "Add Logo" tool window and hands a chosen bitmap to the editor window. The
 * constructor lays out the opacity slider with its per-cent label, the two shift boxes and the
 * transparent-colour row, and wires the three signals. Showing the window narrows the shift limits
 * to the image size. "Apply" runs the open dialog and passes the path and both shifts to
 * Form11->readBitmap2.
 */
#include "pixelops/windows/add_logo_window.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "document/windows/editor_window.h"
#include "formats/windows/editor_file_commands.h"
#include "frame/startup.h"
#include "pixelops/windows/colour_shape.h"

TForm31* Form31 = nullptr;

TForm31::TForm31() : Form(31, QStringLiteral("Add Logo"), FormKind::Tool)
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Logo settings"));
    auto* form = new QFormLayout(GroupBox1);

    auto* opacityRow = new QHBoxLayout;
    TrackBar1 = new QSlider(Qt::Horizontal, GroupBox1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(1, 100);
    TrackBar1->setValue(20);
    TrackBar1->setMinimumWidth(160);
    Label1 = new QLabel(QStringLiteral("20 %"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    opacityRow->addWidget(TrackBar1);
    opacityRow->addWidget(Label1);
    form->addRow(QStringLiteral("Opacity"), opacityRow);

    // Makes one shift box. Its limits of 0..2^20 hold only until FormShow replaces the upper bound
    // with the image size.
    auto shift = [&](const char* name, const char* caption) {
        auto* spin = new QSpinBox(GroupBox1);
        spin->setObjectName(QString::fromLatin1(name));
        spin->setRange(0, 1 << 20);
        spin->setValue(10);
        form->addRow(QString::fromLatin1(caption), spin);
        return spin;
    };
    SpinEdit1 = shift("SpinEdit1", "Shift X");
    SpinEdit2 = shift("SpinEdit2", "Shift Y");

    auto* colourRow = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Transparent color"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Shape1 = new QLabel(GroupBox1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    orv::setUpColourShape(Shape1);
    // Shape1 starts on the current TransparentColor, which Button2Click then changes through the
    // colour dialog.
    orv::showShapeColour(Shape1, TransparentColor);
    Button2 = new QPushButton(QStringLiteral("Change..."), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    colourRow->addWidget(CheckBox1);
    colourRow->addWidget(Shape1);
    colourRow->addWidget(Button2);
    form->addRow(colourRow);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm31::FormCreate() { startupTick(); }

void TForm31::FormShow()
{
    // QSpinBox::setRange pulls a value above the new limit down to it, so a shift left over from a
    // larger image ends up at this image's edge.
    SpinEdit1->setRange(0, Form11->ImageWidth);
    SpinEdit2->setRange(0, Form11->ImageHeight);
}

void TForm31::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value()) + QStringLiteral(" %")); }

void TForm31::Button2Click() { orv::chooseShapeColour(Shape1, TransparentColor); }

void TForm31::Button1Click()
{
    Hide();
    orv::FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.directory = OpenDialog1.InitialDir;
    request.filters << orv::formats::qtNameFilter(QStringLiteral("Bitmap (*.bmp)"), {QStringLiteral("*.bmp")});
    const std::optional<QString> chosen = orv::openFileName(request);
    // A cancelled dialog returns with the window already hidden and nothing read.
    if (!chosen) return;
    // The dialog memory is updated from the choice before the file check, so it changes even when
    // the path turns out not to be an existing file.
    orv::formats::remember(OpenDialog1, *chosen);
    if (!QFileInfo(*chosen).isFile()) return;
    Form11->readBitmap2(*chosen, SpinEdit1->value(), SpinEdit2->value());
}
