/*
 * Builds the add-text tool window and keeps a preview picture in step with its controls. Any
 * change to the text, font, size, style, colour or preview background repaints PreviewBitmap,
 * which Image1 displays. FormCreate fills the font list and draws the first preview, and FormShow
 * refills the font list each time the window appears. Apply builds its font with the same textFont
 * used by the preview. It places the text either at the point picked in Form16 or at a typical
 * place from ComboBox1, then has the editor (Form11) insert the text and redraw.
 */
#include "pixelops/windows/add_text_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

#include "acquisition/windows/colour_scheme.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "filters/cursor_point.h"
#include "filters/windows/statistics_window.h"
#include "frame/startup.h"
#include "pixelops/text_rendering.h"
#include "pixelops/windows/colour_shape.h"
#include "platform/ui.h"

TForm84* Form84 = nullptr;

namespace {

// The preview size is used both for PreviewBitmap and for Image1's fixed size, so the picture
// fills the view exactly.
constexpr int kPreviewWidth = 333;
constexpr int kPreviewHeight = 88;

// Creates a widget with the given constructor arguments followed by the parent, as Qt widget
// constructors expect, and sets its object name. For example, child<QLabel>(box, "Label1", text)
// builds QLabel(text, box).
template <class T, class... Args>
T* child(QWidget* parent, const char* name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TForm84::TForm84() : Form(84, QStringLiteral("Add text"), FormKind::Tool)
{
    Edit2 = addControl<QLineEdit>("Edit2");

    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Settings"));
    auto* settings = new QFormLayout(GroupBox1);
    auto* opacityRow = new QHBoxLayout;
    TrackBar1 = child<QSlider>(GroupBox1, "TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(0, 100);
    TrackBar1->setValue(30);
    TrackBar1->setMinimumWidth(160);
    Label1 = child<QLabel>(GroupBox1, "Label1", QStringLiteral("30 %"));
    opacityRow->addWidget(TrackBar1);
    opacityRow->addWidget(Label1);
    settings->addRow(QStringLiteral("Opacity:"), opacityRow);
    Shape1 = child<QLabel>(GroupBox1, "Shape1");
    // A click on the shape runs Shape1MouseDown. The next line shows the starting TextColor in the
    // shape.
    orv::setUpColourShape(Shape1, [this] { Shape1MouseDown(); });
    orv::showShapeColour(Shape1, TextColor);
    settings->addRow(QStringLiteral("Color:"), Shape1);
    ComboBox2 = child<QComboBox>(GroupBox1, "ComboBox2");
    settings->addRow(QStringLiteral("Font:"), ComboBox2);
    SpinEdit1 = child<QSpinBox>(GroupBox1, "SpinEdit1");
    // The size limits come from the text-rendering code, so the spin box cannot ask it for a
    // height outside them.
    SpinEdit1->setRange(orv::kMinTextHeight, orv::kMaxTextHeight);
    SpinEdit1->setValue(12);
    settings->addRow(QStringLiteral("Font size:"), SpinEdit1);
    auto* styleRow = new QHBoxLayout;
    CheckBox1 = child<QCheckBox>(GroupBox1, "CheckBox1", QStringLiteral("Bold"));
    CheckBox2 = child<QCheckBox>(GroupBox1, "CheckBox2", QStringLiteral("Itallic"));
    styleRow->addWidget(CheckBox1);
    styleRow->addWidget(CheckBox2);
    styleRow->addStretch();
    settings->addRow(styleRow);

    GroupBox2 = addControl<QGroupBox>("GroupBox2", QStringLiteral("Preview"));
    auto* preview = new QVBoxLayout(GroupBox2);
    // The bitmap is allocated before Image1 receives its address. drawPreview paints this member
    // in place and then only asks Image1 to repaint.
    PreviewBitmap = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    PreviewBitmap.fill(Qt::black);
    Image1 = child<BitmapView>(GroupBox2, "Image1");
    Image1->setFixedSize(kPreviewWidth, kPreviewHeight);
    Image1->setBitmap(&PreviewBitmap);
    preview->addWidget(Image1);
    GroupBox3 = child<QGroupBox>(GroupBox2, "GroupBox3", QStringLiteral("Preview background color"));
    auto* background = new QHBoxLayout(GroupBox3);
    RadioButton1 = child<QRadioButton>(GroupBox3, "RadioButton1", QStringLiteral("white"));
    RadioButton2 = child<QRadioButton>(GroupBox3, "RadioButton2", QStringLiteral("black"));
    RadioButton2->setChecked(true);
    background->addWidget(RadioButton1);
    background->addWidget(RadioButton2);
    preview->addWidget(GroupBox3);

    GroupBox4 = addControl<QGroupBox>("GroupBox4", QStringLiteral("Position"));
    auto* position = new QVBoxLayout(GroupBox4);
    RadioButton3 = child<QRadioButton>(GroupBox4, "RadioButton3", QStringLiteral("Selection"));
    RadioButton3->setChecked(true);
    RadioButton4 = child<QRadioButton>(GroupBox4, "RadioButton4", QStringLiteral("Typical"));
    ComboBox1 = child<QComboBox>(GroupBox4, "ComboBox1");
    // The placeholder shows while no item is current; FormCreate later selects item 0.
    ComboBox1->setPlaceholderText(QStringLiteral("Choose position"));
    for (const char* name : orv::typicalPositionNames()) ComboBox1->addItem(QString::fromLatin1(name));
    // Disabled at first because "Selection" starts checked.
    ComboBox1->setEnabled(false);
    position->addWidget(RadioButton3);
    position->addWidget(RadioButton4);
    position->addWidget(ComboBox1);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    // Every control that affects the text or the preview is wired to a handler that redraws the
    // preview.
    onSignal(Edit2, &QLineEdit::textChanged, [this] { Edit2Change(); });
    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(ComboBox2, &QComboBox::activated, [this] { ComboBox2Change(); });
    onSignal(SpinEdit1, &QSpinBox::valueChanged, [this] { SpinEdit1Change(); });
    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    onSignal(CheckBox2, &QCheckBox::toggled, [this] { CheckBox2Click(); });
    // toggled fires both for the button switching off and the one switching on. The `on` test
    // makes each switch run exactly one handler, the one for the newly checked button.
    onSignal(RadioButton1, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton1Click(); });
    onSignal(RadioButton2, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton2Click(); });
    onSignal(RadioButton3, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton3Click(); });
    onSignal(RadioButton4, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton4Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

// The add-text window counts no start-up tick when it is created: its Apply does.
void TForm84::FormCreate()
{
    // The font list must be filled before drawPreview, because textFont reads the family from
    // ComboBox2.
    fillFontList(QStringLiteral("Arial"));
    ComboBox1->setCurrentIndex(0);
    drawPreview();
}

void TForm84::FormShow()
{
    // Keeps the family already chosen; Arial is the fallback only when nothing is selected yet.
    fillFontList(ComboBox2->currentText().isEmpty() ? QStringLiteral("Arial") : ComboBox2->currentText());
}

void TForm84::fillFontList(const QString& fallback)
{
    const QStringList families = QFontDatabase::families();
    const QString chosen = orv::chooseFontFamily(families, fallback);
    // No signals from ComboBox2 are emitted while its items are cleared and refilled.
    const QSignalBlocker blocker(ComboBox2);
    ComboBox2->clear();
    ComboBox2->addItems(families);
    // An empty choice selects the first installed family.
    ComboBox2->setCurrentIndex(chosen.isEmpty() ? 0 : families.indexOf(chosen));
}

QFont TForm84::textFont() const
{
    return orv::makeTextFont(ComboBox2->currentText(), SpinEdit1->value(), CheckBox1->isChecked(),
                             CheckBox2->isChecked());
}

void TForm84::drawPreview()
{
    // RadioButton1 ("white") gives a white background; otherwise the background is black.
    PreviewBitmap.fill(RadioButton1->isChecked() ? Qt::white : Qt::black);
    const QFont font = textFont();
    QPainter painter(&PreviewBitmap);
    painter.setFont(font);
    painter.setPen(orv::colorFromBgr(TextColor));
    // The baseline is placed at the font's ascent so the tops of the glyphs touch row 0. With an
    // ascent of 11, the baseline is row 11.
    painter.drawText(QPoint(0, QFontMetrics(font).ascent()), Edit2->text());
    // Painting is finished before Image1 is told to repaint from the bitmap.
    painter.end();
    Image1->update();
}

void TForm84::TrackBar1Change() { Label1->setText(QString::number(TrackBar1->value()) + QStringLiteral(" %")); }

void TForm84::Shape1MouseDown()
{
    // The preview is redrawn only when the colour dialog returned a new colour.
    if (orv::chooseShapeColour(Shape1, TextColor)) drawPreview();
}

void TForm84::Edit2Change() { drawPreview(); }
void TForm84::ComboBox2Change() { drawPreview(); }
void TForm84::SpinEdit1Change() { drawPreview(); }
void TForm84::CheckBox1Click() { drawPreview(); }
void TForm84::CheckBox2Click() { drawPreview(); }
void TForm84::RadioButton1Click() { drawPreview(); }
void TForm84::RadioButton2Click() { drawPreview(); }
void TForm84::RadioButton3Click() { ComboBox1->setEnabled(false); }
void TForm84::RadioButton4Click() { ComboBox1->setEnabled(true); }

void TForm84::Button1Click()
{
    // The tick is counted before any check, so an Apply that is later refused still counts.
    startupTick();
    TForm11& e = *Form11;
    // Without colour planes, nothing happens and the window stays open.
    if (!e.requireColourPlanes()) return;
    const orv::TextFont font{textFont(), orv::colorFromBgr(TextColor)};
    std::optional<orv::TextPlacement> place;
    if (RadioButton3->isChecked()) {
        // With no Form16, or no picked point, the user is warned and the window stays open for
        // another try.
        if (!Form16 || !Form16->PointPicked) {
            orv::messageDlg(QStringLiteral("Select position"), orv::MsgIcon::Warning, orv::MsgOk);
            return;
        }
        // The picked view point in image pixels: columns from the left, rows from the top.
        const orv::ImagePoint at =
            orv::viewToImagePoint(QPoint(Form16->PickedX, Form16->PickedY), e.TrackBar1->value(), e.ViewShiftX, e.ViewShiftY);
        // A picked point is used with alignment 0.
        place = orv::TextPlacement{at.x, at.y, 0};
    } else {
        // The typical placement is derived from the list index, the image size and the text
        // height. If it gives no placement, the window still hides and the image is still redrawn,
        // but no text is inserted.
        place = orv::typicalTextPlacement(ComboBox1->currentIndex(), e.ImageWidth, e.ImageHeight,
                                          orv::textHeight(font.font));
    }
    // The window hides before the text is inserted, not after.
    Hide();
    // The opacity slider's range of 0..100 fits in the 8-bit argument.
    if (place) e.InsertText(place->x, place->y, font, static_cast<std::uint8_t>(TrackBar1->value()), place->alignment,
                            Edit2->text());
    e.drawimage();
}
