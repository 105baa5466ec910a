/*
 * Builds the "Resize" tool window and runs its two methods. Mean resamples the current mode's
 * planes through orv::resizeMean and installNewPlanes; Binning and cropping reduces them with the
 * Binning window's binning and then the Crop window's crop. The size fields record which one was
 * edited last, so Apply can derive the other from the aspect ratio of modeSize; Enter in a field
 * does the same at once. A print calculator turns the chosen format and PPI into the pixels needed
 * without touching the image. After a change, Apply resets the view shift and redraws.
 */
#include "pixelops/windows/resize_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "frame/startup.h"
#include "pixelops/resampling.h"
#include "pixelops/windows/binning_window.h"
#include "pixelops/windows/crop_window.h"
#include "pixelops/windows/resampling_document.h"

TForm75* Form75 = nullptr;

namespace {

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QSpinBox* sizeField(QWidget* parent, const char* name)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    // QSpinBox clamps every value, including those set from the aspect ratio, to 1..100000, so
    // both fields always read back at least 1.
    field->setRange(1, 100000);
    field->setValue(1);
    return field;
}

} // namespace

TForm75::TForm75() : Form(75, QStringLiteral("Resize"), FormKind::Tool)
{
    // "Method".
    auto* method = addControl<QGroupBox>("GroupBox1", QStringLiteral("Method"));
    auto* methodLayout = new QVBoxLayout(method);
    RadioButton3 = addControlTo<QRadioButton>(method, "RadioButton3", QStringLiteral("Mean"));
    RadioButton3->setChecked(true);
    auto* sharpness = new QWidget(method);
    auto* sharpnessRow = new QHBoxLayout(sharpness);
    sharpnessRow->setContentsMargins(0, 0, 0, 0);
    sharpnessRow->addWidget(new QLabel(QStringLiteral("Soft"), sharpness));
    TrackBar1 = new QSlider(Qt::Horizontal, sharpness);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The slider positions 0..10 appear in Label2 as position × 10, so the initial 5 matches the
    // "50 %" text set below.
    TrackBar1->setRange(0, 10);
    TrackBar1->setValue(5);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    sharpnessRow->addWidget(TrackBar1, 1);
    sharpnessRow->addWidget(new QLabel(QStringLiteral("Sharp"), sharpness));
    Label2 = namedLabel(sharpness, "Label2", QStringLiteral("50 %"));
    sharpnessRow->addWidget(Label2);
    methodLayout->addWidget(sharpness);
    RadioButton1 =
        addControlTo<QRadioButton>(method, "RadioButton1", QStringLiteral("Binning and cropping (shrink only)"));

    // "Sizing".
    auto* sizing = addControl<QGroupBox>("GroupBox2", QStringLiteral("Sizing"));
    auto* sizingGrid = new QGridLayout(sizing);
    sizingGrid->addWidget(new QLabel(QStringLiteral("Original image size:"), sizing), 0, 0);
    Label1 = namedLabel(sizing, "Label1", QString());
    sizingGrid->addWidget(Label1, 0, 1, 1, 2);
    sizingGrid->addWidget(new QLabel(QStringLiteral("Width"), sizing), 1, 0);
    SpinEdit1 = sizeField(sizing, "SpinEdit1");
    sizingGrid->addWidget(SpinEdit1, 1, 1);
    sizingGrid->addWidget(new QLabel(QStringLiteral("pix."), sizing), 1, 2);
    sizingGrid->addWidget(new QLabel(QStringLiteral("Height"), sizing), 2, 0);
    SpinEdit2 = sizeField(sizing, "SpinEdit2");
    sizingGrid->addWidget(SpinEdit2, 2, 1);
    sizingGrid->addWidget(new QLabel(QStringLiteral("pix."), sizing), 2, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("Preserve aspect ratio"), sizing);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    sizingGrid->addWidget(CheckBox1, 3, 0, 1, 3);

    // "Calculations".
    auto* calculations = addControl<QGroupBox>("GroupBox3", QStringLiteral("Calculations"));
    new QVBoxLayout(calculations);
    ComboBox1 = addControlTo<QComboBox>(calculations, "ComboBox1");
    ComboBox1->setPlaceholderText(QStringLiteral("Formats"));
    // Items are added in printFormats order, so a combo index is also an index into printFormats.
    for (const orv::PrintFormat& format : orv::printFormats()) ComboBox1->addItem(QString::fromLatin1(format.text));
    // No format is selected at first, so calculatePrintSize returns early and Label3 and Label4
    // keep "n/a" until a format is picked.
    ComboBox1->setCurrentIndex(-1);
    RadioButton2 = addControlTo<QRadioButton>(calculations, "RadioButton2", QStringLiteral("Fair            150 PPI"));
    RadioButton4 = addControlTo<QRadioButton>(calculations, "RadioButton4", QStringLiteral("Good         200 PPI"));
    RadioButton5 = addControlTo<QRadioButton>(calculations, "RadioButton5", QStringLiteral("Very good  300 PPI"));
    RadioButton4->setChecked(true);
    calculations->layout()->addWidget(new QLabel(QStringLiteral("You need the following "), calculations));
    calculations->layout()->addWidget(new QLabel(QStringLiteral("resolution for printing:"), calculations));
    auto* result = new QWidget(calculations);
    auto* resultRow = new QHBoxLayout(result);
    resultRow->setContentsMargins(0, 0, 0, 0);
    Label3 = namedLabel(result, "Label3", QStringLiteral("n/a"));
    Label4 = namedLabel(result, "Label4", QStringLiteral("n/a"));
    resultRow->addWidget(Label3);
    resultRow->addWidget(Label4);
    resultRow->addStretch(1);
    calculations->layout()->addWidget(result);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    // toggled fires both for the button turning on and for the one turning off; only the one
    // turning on calls its handler.
    onSignal(RadioButton1, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton1Click(); });
    onSignal(RadioButton3, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton3Click(); });
    onSignal(RadioButton2, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton2Click(); });
    onSignal(RadioButton4, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton4Click(); });
    onSignal(RadioButton5, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton5Click(); });
    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    // Enter in a spin box reports its value again: only a real change is a change of the field.
    auto onValueChange = [this](QSpinBox* field, void (TForm75::*handler)()) {
        // last starts at the field's value when the connection is made and lives in the mutable
        // lambda, one per field. For example, 1 → 1 is ignored, while 1 → 640 records the edit and
        // becomes the new last.
        onSignal(field, &QSpinBox::valueChanged, [this, handler, last = field->value()](int value) mutable {
            if (value == last) return;
            last = value;
            (this->*handler)();
        });
    };
    onValueChange(SpinEdit1, &TForm75::SpinEdit1Change);
    onValueChange(SpinEdit2, &TForm75::SpinEdit2Change);
    // Each filter passes the raw key code to its handler, and the handlers act only on 13 (Enter).
    new KeyDownFilter(SpinEdit1, [this](int key) { SpinEdit1KeyDown(key); });
    new KeyDownFilter(SpinEdit2, [this](int key) { SpinEdit2KeyDown(key); });
    onSignal(ComboBox1, &QComboBox::activated, [this] { ComboBox1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // SetFixedSize makes the window take exactly its layout's size, so it cannot be resized by
    // hand.
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm75::FormCreate() { startupTick(); }

void TForm75::FormShow()
{
    // Shows ImageWidth × ImageHeight, for example "640 x 480 pix.", even in colour mode, where the
    // operations use ChannelSize entry 1.
    Label1->setText(QString::number(Form11->ImageWidth) + QStringLiteral(" x ") + QString::number(Form11->ImageHeight) +
                    QStringLiteral(" pix."));
}

double TForm75::aspectRatio() const
{
    const TPlaneSize size = orv::modeSize(*Form11);
    // Returning 0 means no ratio; every caller skips the aspect fitting when r ≤ 0, which also
    // avoids dividing by a zero height.
    if (size.width < 1 || size.height < 1) return 0;
    // For example, 640 × 480 gives 1.333…; a width of 320 then asks heightForWidth for the
    // matching height.
    return static_cast<double>(size.width) / static_cast<double>(size.height);
}

// Values set by the KeyDown handlers or by Button1Click also count as edits. After Enter in the
// width field sets a different height, LastSizeEdit becomes 2.
void TForm75::SpinEdit1Change() { LastSizeEdit = 1; }
void TForm75::SpinEdit2Change() { LastSizeEdit = 2; }

void TForm75::SpinEdit1KeyDown(int key)
{
    const double r = aspectRatio();
    // Only Enter acts, and only with "Preserve aspect ratio" checked and a ratio available; the
    // computed side is truncated by the int cast.
    if (key != 13 || !CheckBox1->isChecked() || r <= 0) return;
    SpinEdit2->setValue(static_cast<int>(orv::heightForWidth(SpinEdit1->value(), r)));
}

void TForm75::SpinEdit2KeyDown(int key)
{
    const double r = aspectRatio();
    if (key != 13 || !CheckBox1->isChecked() || r <= 0) return;
    SpinEdit1->setValue(static_cast<int>(orv::widthForHeight(SpinEdit2->value(), r)));
}

void TForm75::TrackBar1Change() { Label2->setText(QString::number(TrackBar1->value() * 10) + QStringLiteral(" %")); }

// The slider only affects Mean, since Shrink takes no sharpness.
void TForm75::RadioButton1Click() { TrackBar1->setEnabled(false); }
void TForm75::RadioButton3Click() { TrackBar1->setEnabled(true); }

void TForm75::ComboBox1Change() { calculatePrintSize(); }
void TForm75::RadioButton2Click() { calculatePrintSize(); }
void TForm75::RadioButton4Click() { calculatePrintSize(); }
void TForm75::RadioButton5Click() { calculatePrintSize(); }

void TForm75::calculatePrintSize()
{
    const int index = ComboBox1->currentIndex();
    // Index -1 (no format chosen) or anything outside printFormats leaves both labels unchanged.
    if (index < 0 || index >= static_cast<int>(orv::printFormats().size())) return;
    const orv::PrintFormat& format = orv::printFormats()[static_cast<std::size_t>(index)];
    // 150 or 300 PPI only when that button is checked; otherwise 200, which is RadioButton4's
    // value.
    const int ppi = RadioButton2->isChecked() ? 150 : RadioButton5->isChecked() ? 300 : 200;
    // Label3 shows the pixels for the format's second side, followed by " x", and Label4 shows
    // those for the first side, both at the chosen PPI.
    Label3->setText(QString::number(orv::printPixels(format.secondSide, ppi)) + QStringLiteral(" pix.  x"));
    Label4->setText(QString::number(orv::printPixels(format.firstSide, ppi)) + QStringLiteral(" pix."));
}

bool TForm75::Shrink(std::int32_t w, std::int32_t h)
{
    TForm11& e = *Form11;
    orv::ModePlanes mode = orv::modePlanes(e);
    if (!mode) return false;
    // refuseEmptyResult shows its warning and returns false, so nothing has been touched.
    if (w < 1 || h < 1) return orv::refuseEmptyResult();
    // If either side would grow, the request is refused even when the other side shrinks; equal
    // sides are allowed.
    if (w > mode.width || h > mode.height) {
        orv::messageDlg(QStringLiteral("Binning and cropping method is suitable only for shrinking!"),
                        orv::MsgIcon::Warning, orv::MsgOk);
        return false;
    }
    bool changed = false;
    // Binning runs only for a factor above 1; the 64-bit factor is narrowed to int for the Binning
    // window.
    if (const std::int64_t k = orv::shrinkFactor(mode.width, mode.height, w, h); k > 1) {
        changed = Form36->binning(static_cast<int>(k));
        // Binning replaces the planes and the size, so the mode is read again for fresh pointers
        // and dimensions before the crop box is computed.
        mode = orv::modePlanes(e);
        if (!mode) return changed;
    }
    const orv::CropBox box = orv::centredCrop(mode.width, mode.height, w, h);
    // If binning alone already produced w × h, no crop runs and the result depends only on the
    // binning.
    if (box.width() == mode.width && box.height() == mode.height) return changed;
    // Colour mode crops through CropImage2 with the extra argument 5 and single-channel mode
    // through CropImage; both take the box's corners x1, y1, x2, y2.
    const bool cropped = mode.colour ? Form30->CropImage2(box.x1, box.y1, box.x2, box.y2, 5)
                                     : Form30->CropImage(box.x1, box.y1, box.x2, box.y2);
    // True if either step changed the image, so a successful binning followed by a refused crop
    // still leads to a redraw.
    return cropped || changed;
}

bool TForm75::ResizeMean(std::int32_t w, std::int32_t h, std::int32_t sharpness)
{
    TForm11& e = *Form11;
    const orv::ModePlanes mode = orv::modePlanes(e);
    if (!mode) return false;
    if (w < 1 || h < 1) return orv::refuseEmptyResult();
    // The size limit is checked before the gauge is created and before resizeMean allocates
    // anything.
    if (orv::refuseTooLarge({w, h})) return false;
    auto gauge = e.toneGauge();
    std::vector<TImagePlane> planes = orv::resizeMean(mode.sources(), mode.width, mode.height, w, h, sharpness, gauge);
    // An empty vector from resizeMean leaves the document as it was and reports no change.
    if (planes.empty()) return false;
    orv::installNewPlanes(e, mode, std::move(planes), w, h);
    return true;
}

void TForm75::Button1Click()
{
    // The window is hidden first, so it closes even when the resize is then refused.
    Hide();
    // The other field is fitted before the sizes are read, so the sizes used are the fitted ones;
    // with the box unchecked, both typed values are used as they are.
    if (const double r = aspectRatio(); CheckBox1->isChecked() && r > 0) {
        if (LastSizeEdit == 2)
            SpinEdit1->setValue(static_cast<int>(orv::widthForHeight(SpinEdit2->value(), r)));
        else
            SpinEdit2->setValue(static_cast<int>(orv::heightForWidth(SpinEdit1->value(), r)));
    }
    // ResizeMean receives the slider position 0..10, not the percentage shown in Label2.
    const bool changed = RadioButton1->isChecked()
                             ? Shrink(SpinEdit1->value(), SpinEdit2->value())
                             : ResizeMean(SpinEdit1->value(), SpinEdit2->value(), TrackBar1->value());
    if (!changed) return;
    // The view offsets are reset only after a change, because the image now has a new size.
    Form11->ViewShiftX = 0;
    Form11->ViewShiftY = 0;
    Form11->drawimage();
}
