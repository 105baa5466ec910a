/*
 * Builds the scattergram tool. It keeps a 256 × 256 picture and the counts it was painted from.
 * Counting (ComputeScattergram) needs three colour planes of one size; it stores the counts and
 * their scale and then paints. Painting (RedrawScattergram) reads only the stored counts and the
 * current gamma, palette, axis and grid controls. The channel-pair buttons and "Refresh" count
 * again, while every other control only repaints. "Save..." writes the picture as it was last
 * painted.
 */
#include "filters/windows/scattergram_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <optional>

#include "document/windows/editor_window.h"
#include "filters/windows/chart_export.h"
#include "frame/startup.h"

TForm74* Form74 = nullptr;

namespace {

// Adds a captioned box with a vertical layout to the parent's layout; the parent must already have
// a layout.
QGroupBox* group(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    new QVBoxLayout(box);
    parent->layout()->addWidget(box);
    return box;
}

template <class T>
T* control(QWidget* box, const char* name, const QString& caption)
{
    auto* c = new T(caption, box);
    c->setObjectName(QLatin1String(name));
    box->layout()->addWidget(c);
    return c;
}

} // namespace

TForm74::TForm74() : Form(74, QStringLiteral("Scattergram"), FormKind::Tool, QSize(579, 283))
{
    // Black until the first computation, so "Save..." before any count writes a black picture.
    picture_ = QImage(256, 256, QImage::Format_RGB32);
    picture_.fill(Qt::black);

    QWidget* row = addRow();
    row->layout()->setAlignment(Qt::AlignTop);
    auto* bevel = new QFrame(row);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* bevelLayout = new QVBoxLayout(bevel);
    bevelLayout->setContentsMargins(2, 2, 2, 2);
    Image1 = new QLabel(bevel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(256, 256);
    bevelLayout->addWidget(Image1);
    // The frame is fixed at its size hint, which is the 256 × 256 label plus the 2-pixel margins,
    // so the picture area never stretches.
    bevel->setFixedSize(bevel->sizeHint());
    static_cast<QHBoxLayout*>(row->layout())->addWidget(bevel, 0, Qt::AlignTop);

    // Two columns beside the picture: the pair above the axes, then gamma, palette and the buttons.
    auto column = [row](const char* name) {
        auto* c = new QWidget(row);
        c->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(c);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setAlignment(Qt::AlignTop);
        static_cast<QHBoxLayout*>(row->layout())->addWidget(c, 0, Qt::AlignTop);
        return c;
    };
    QWidget* left = column("pairAndAxis");
    QWidget* right = column("gammaAndButtons");

    QGroupBox* pair = group(left, "PairGroup", QString());
    RadioButton1 = control<QRadioButton>(pair, "RadioButton1", QStringLiteral("Red - Green"));
    RadioButton2 = control<QRadioButton>(pair, "RadioButton2", QStringLiteral("Red - Blue"));
    RadioButton3 = control<QRadioButton>(pair, "RadioButton3", QStringLiteral("Blue - Green"));
    RadioButton1->setChecked(true);

    QGroupBox* gamma = group(right, "GammaGroup", QString());
    control<QLabel>(gamma, "StaticText2", QStringLiteral("Gamma"));
    TrackBar1 = new QSlider(Qt::Horizontal, gamma);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(40, 100);
    TrackBar1->setValue(40);
    TrackBar1->setTickInterval(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    gamma->layout()->addWidget(TrackBar1);
    RadioButton6 = control<QRadioButton>(gamma, "RadioButton6", QStringLiteral("Grayscale"));
    RadioButton7 = control<QRadioButton>(gamma, "RadioButton7", QStringLiteral("Pseudo-color"));
    RadioButton6->setChecked(true);
    Button1 = control<QPushButton>(gamma, "Button1", QStringLiteral("Refresh"));
    Button2 = control<QPushButton>(gamma, "Button2", QStringLiteral("Save..."));

    QGroupBox* axis = group(left, "AxisGroup", QStringLiteral("Axis"));
    CheckBox1 = control<QCheckBox>(axis, "CheckBox1", QStringLiteral("Draw X Axis"));
    CheckBox2 = control<QCheckBox>(axis, "CheckBox2", QStringLiteral("Draw Y Asis"));
    RadioButton4 = control<QRadioButton>(axis, "RadioButton4", QStringLiteral("Left"));
    RadioButton5 = control<QRadioButton>(axis, "RadioButton5", QStringLiteral("Right"));
    RadioButton4->setChecked(true);
    CheckBox3 = control<QCheckBox>(axis, "CheckBox3", QStringLiteral("Draw Grid"));

    const auto onChecked = [this](QRadioButton* r, void (TForm74::*handler)()) {
        // toggled fires for the button that loses the check as well as the one that gains it.
        // Acting only when on is true runs the handler once per change.
        onSignal(r, &QRadioButton::toggled, [this, handler](bool on) { if (on) (this->*handler)(); });
    };
    onChecked(RadioButton1, &TForm74::RadioButton1Click);
    onChecked(RadioButton2, &TForm74::RadioButton2Click);
    onChecked(RadioButton3, &TForm74::RadioButton3Click);
    onChecked(RadioButton4, &TForm74::RadioButton4Click);
    onChecked(RadioButton5, &TForm74::RadioButton5Click);
    onChecked(RadioButton6, &TForm74::RadioButton6Click);
    onChecked(RadioButton7, &TForm74::RadioButton7Click);
    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    onSignal(CheckBox2, &QCheckBox::toggled, [this] { CheckBox2Click(); });
    onSignal(CheckBox3, &QCheckBox::toggled, [this] { CheckBox3Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });

    // Shows the black picture until counts exist.
    Image1->setPixmap(QPixmap::fromImage(picture_));
}

void TForm74::FormCreate() { startupTick(); }

void TForm74::ComputeScattergram()
{
    TForm11& doc = *Form11;
    // When the planes are missing or differ in size, the method returns here, leaving
    // ScatterCounts and ScatterScale from the last computation.
    if (!doc.requireColourPlanes(false)) return;
    // With neither Blue - Green nor Red - Blue checked, the pair falls back to Red - Green.
    const orv::ScatterPair pair = RadioButton3->isChecked()   ? orv::ScatterPair::BlueGreen
                                  : RadioButton2->isChecked() ? orv::ScatterPair::RedBlue
                                                              : orv::ScatterPair::RedGreen;
    // The planes hold the size of ChannelSize entry 1, the image's size in colour mode.
    const TPlaneSize size = doc.ChannelSize[1];
    orv::countScattergram(doc.RedPlane, doc.GreenPlane, doc.BluePlane, size.width, size.height, pair, ScatterCounts);
    // The scale is recomputed from the new counts before painting, since the painter uses the two
    // together.
    ScatterScale = orv::scattergramScale(ScatterCounts);
    RedrawScattergram();
}

void TForm74::RedrawScattergram()
{
    orv::ScatterPalette palette;
    // With Grayscale checked, the palette is left as constructed; only Pseudo-color points it at
    // the editor's three pseudo-colour tables.
    if (RadioButton7->isChecked()) {
        palette.red = &Form11->PseudoColorRed;
        palette.green = &Form11->PseudoColorGreen;
        palette.blue = &Form11->PseudoColorBlue;
    }
    orv::ScatterDecorations decorations;
    decorations.xAxis = CheckBox1->isChecked();
    decorations.yAxis = CheckBox2->isChecked();
    decorations.yAxisSide = RadioButton5->isChecked() ? orv::ScatterYAxis::Right : orv::ScatterYAxis::Left;
    decorations.grid = CheckBox3->isChecked();
    orv::paintScattergram(picture_, ScatterCounts, ScatterScale,
                          orv::scattergramGamma(TrackBar1->value(), TrackBar1->maximum()), palette, decorations);
    Image1->setPixmap(QPixmap::fromImage(picture_));
}

void TForm74::Button1Click() { ComputeScattergram(); }

void TForm74::Button2Click()
{
    const std::optional<QString> name =
        orv::askPictureFileName(QStringLiteral("Bitmap (*.bmp)|*.bmp"), QStringLiteral("bmp"), SaveDialog1);
    // Nothing is written when no name comes back, for example after the dialog is cancelled.
    if (name) orv::writePictureFile(picture_, orv::PictureFileKind::Bitmap, *name);
}

// The pair handlers count again because the counts depend on which channels are compared.
void TForm74::RadioButton1Click() { ComputeScattergram(); }
void TForm74::RadioButton2Click() { ComputeScattergram(); }
void TForm74::RadioButton3Click() { ComputeScattergram(); }
// Gamma, axes, axis side, grid and palette affect only painting, so these handlers reuse the
// stored counts.
void TForm74::TrackBar1Change() { RedrawScattergram(); }
void TForm74::CheckBox1Click() { RedrawScattergram(); }
void TForm74::CheckBox2Click() { RedrawScattergram(); }
void TForm74::CheckBox3Click() { RedrawScattergram(); }
void TForm74::RadioButton4Click() { RedrawScattergram(); }
void TForm74::RadioButton5Click() { RedrawScattergram(); }
void TForm74::RadioButton6Click() { RedrawScattergram(); }
void TForm74::RadioButton7Click() { RedrawScattergram(); }
