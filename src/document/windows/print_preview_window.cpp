/*
 * Lays one picture out on a printed page and runs the print-preview dialog around it. Each
 * position or scaling choice sets a field and calls settingsChanged, which asks the preview widget
 * to repaint. The widget's paint request comes back to paintPage, which asks layoutRect where the
 * picture goes. Print paints the same page onto the editor's printer, and when there is no
 * destination or painting fails, offerPdf writes the page to a PDF file instead.
 */
#include "document/windows/print_preview_window.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "core/file_io.h"
#include "document/windows/editor_window.h"

TForm101* Form101 = nullptr;

namespace orv {

// Works in points (1/72 inch) and keeps the picture's aspect ratio. An empty image or printable
// area, or a Custom percent of zero or less, gives an empty rectangle. Example, Fit page with a
// 500 x 700 area at (0,0) and a 1000 x 500 image: scale = min(0.5, 1.4) = 0.5, so the picture is
// 500 x 250, and Page center puts it at (0, 225).
QRectF layoutRect(const QRectF& printable, QSize image, PrintPosition position, PrintScaling scaling, int percent)
{
    if (image.isEmpty() || printable.isEmpty()) return {};
    // Points per image pixel at the "Normal" size.
    const double normal = 72.0 / kNormalPrintPixelsPerInch;
    double scale = normal;
    switch (scaling) {
    case PrintScaling::Normal: break;
    case PrintScaling::Custom:
        if (percent <= 0) return {};
        // Custom is a percent of the Normal size, so 200 doubles it.
        scale = normal * percent / 100.0;
        break;
    case PrintScaling::FitPage:
        scale = std::min(printable.width() / image.width(), printable.height() / image.height());
        break;
    }
    const double w = image.width() * scale;
    const double h = image.height() * scale;
    double x = printable.left();
    double y = printable.top();
    // Both centred positions centre across the page, but only Page center also centres down it;
    // Top center stays on the top edge.
    if (position != PrintPosition::TopLeft) x += (printable.width() - w) / 2;
    if (position == PrintPosition::PageCenter) y += (printable.height() - h) / 2;
    return QRectF(x, y, w, h);
}

} // namespace orv

namespace {

// Adds a named radio button to the group's layout, which must already exist, as the constructor
// makes sure before each call.
QRadioButton* radio(QWidget* group, const char* name, const char* caption)
{
    auto* b = new QRadioButton(QString::fromLatin1(caption), group);
    b->setObjectName(QString::fromLatin1(name));
    group->layout()->addWidget(b);
    return b;
}

} // namespace

TForm101::TForm101() : Form(101, QStringLiteral("Print preview"), FormKind::Modal, QSize(760, 640))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setCentredOnDesktop(true);

    // The preview fills the window above the bottom panel; it is made with the editor's printer
    // when first needed (the editor is created after this window).
    previewHolder_ = new QWidget(body());
    previewHolder_->setObjectName(QStringLiteral("previewHolder"));
    auto* holderLayout = new QVBoxLayout(previewHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout()->addWidget(previewHolder_, 1);

    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QHBoxLayout(panel);
    auto* positionGroup = new QGroupBox(QStringLiteral("Position"), panel);
    positionGroup->setObjectName(QStringLiteral("GroupBox1"));
    new QVBoxLayout(positionGroup);
    RadioButton3 = radio(positionGroup, "RadioButton3", "Page center");
    RadioButton4 = radio(positionGroup, "RadioButton4", "Top center");
    RadioButton5 = radio(positionGroup, "RadioButton5", "Top left");
    RadioButton3->setChecked(true);
    auto* scalingGroup = new QGroupBox(QStringLiteral("Scaling"), panel);
    scalingGroup->setObjectName(QStringLiteral("GroupBox2"));
    new QVBoxLayout(scalingGroup);
    RadioButton6 = radio(scalingGroup, "RadioButton6", "Normal");
    RadioButton7 = radio(scalingGroup, "RadioButton7", "Fit page");
    RadioButton8 = radio(scalingGroup, "RadioButton8", "Custom");
    RadioButton6->setChecked(true);
    TrackBar1 = new QSlider(Qt::Horizontal, scalingGroup);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // Custom scaling runs from 20 to 400 percent in steps of 20. This setValue comes before the
    // signal is connected, so it does not reach TrackBar1Change.
    TrackBar1->setRange(20, 400);
    TrackBar1->setTickInterval(20);
    TrackBar1->setSingleStep(20);
    TrackBar1->setPageStep(20);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setValue(20);
    TrackBar1->setEnabled(false);
    scalingGroup->layout()->addWidget(TrackBar1);
    panelLayout->addWidget(positionGroup);
    panelLayout->addWidget(scalingGroup, 1);
    auto* buttons = new QVBoxLayout;
    DsFancyButton1 = new QPushButton(QStringLiteral("Printer setup..."), panel);
    DsFancyButton1->setObjectName(QStringLiteral("DsFancyButton1"));
    DsFancyButton2 = new QPushButton(QStringLiteral("Print"), panel);
    DsFancyButton2->setObjectName(QStringLiteral("DsFancyButton2"));
    buttons->addWidget(DsFancyButton1);
    buttons->addWidget(DsFancyButton2);
    buttons->addStretch(1);
    panelLayout->addLayout(buttons);
    bodyLayout()->addWidget(panel);

    // toggled fires for the button turned off as well as the one turned on, so only the newly
    // checked button runs its handler. The earlier setChecked calls run no handler.
    auto onChecked = [this](QRadioButton* b, void (TForm101::*handler)()) {
        onSignal(b, &QRadioButton::toggled, [this, handler](bool on) {
            if (on) (this->*handler)();
        });
    };
    onChecked(RadioButton3, &TForm101::RadioButton3Click);
    onChecked(RadioButton4, &TForm101::RadioButton4Click);
    onChecked(RadioButton5, &TForm101::RadioButton5Click);
    onChecked(RadioButton6, &TForm101::RadioButton6Click);
    onChecked(RadioButton7, &TForm101::RadioButton7Click);
    onChecked(RadioButton8, &TForm101::RadioButton8Click);
    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(DsFancyButton1, &QPushButton::clicked, [this] { DsFancyButton1Click(); });
    onSignal(DsFancyButton2, &QPushButton::clicked, [this] { DsFancyButton2Click(); });
}

// The window has no creation handler of its own.
void TForm101::FormCreate() {}

// Creates the preview widget on first use, on the editor's printer, and returns null while Form11
// does not exist. Its paint requests go to paintPage, so the preview shows exactly what printing
// draws.
QPrintPreviewWidget* TForm101::preview()
{
    if (!preview_ && Form11) {
        preview_ = new QPrintPreviewWidget(&Form11->printer(), previewHolder_);
        preview_->setObjectName(QStringLiteral("DsPrintPreview1"));
        previewHolder_->layout()->addWidget(preview_);
        preview_->setPortraitOrientation();
        preview_->fitInView();
        connect(preview_, &QPrintPreviewWidget::paintRequested, this,
                orv::guardedSlot([this](QPrinter* printer) { paintPage(*printer); }));
    }
    return preview_;
}

void TForm101::setPicture(QImage picture)
{
    picture_ = std::move(picture);
    settingsChanged();
}

// Every setting change ends here. Without a preview widget nothing is redrawn, and the setting is
// only used the next time a page is painted.
void TForm101::settingsChanged()
{
    if (QPrintPreviewWidget* p = preview()) p->updatePreview();
}

void TForm101::RadioButton3Click()
{
    position_ = orv::PrintPosition::PageCenter;
    settingsChanged();
}

void TForm101::RadioButton4Click()
{
    position_ = orv::PrintPosition::TopCenter;
    settingsChanged();
}

void TForm101::RadioButton5Click()
{
    position_ = orv::PrintPosition::TopLeft;
    settingsChanged();
}

void TForm101::RadioButton6Click()
{
    scaling_ = orv::PrintScaling::Normal;
    TrackBar1->setEnabled(false);
    settingsChanged();
}

void TForm101::RadioButton7Click()
{
    scaling_ = orv::PrintScaling::FitPage;
    TrackBar1->setEnabled(false);
    settingsChanged();
}

void TForm101::RadioButton8Click()
{
    scaling_ = orv::PrintScaling::Custom;
    TrackBar1->setEnabled(true);
    settingsChanged();
}

void TForm101::TrackBar1Change()
{
    customPercent_ = TrackBar1->value();
    settingsChanged();
}

// The printer setup can change the page, so the preview is drawn again.
void TForm101::DsFancyButton1Click()
{
    if (!Form11) return;
    orv::ui().printerSetup(Form11->printer());
    settingsChanged();
}

// Returns false when the painter cannot start or finish. An empty picture still gives a blank
// page.
bool TForm101::paintPage(QPagedPaintDevice& device) const
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    if (!picture_.isNull()) {
        // Device pixels per point; the painter's origin is the printable area's top-left corner.
        const double sx = device.logicalDpiX() / 72.0;
        const double sy = device.logicalDpiY() / 72.0;
        // The printable area in points: a 4800-pixel-wide device at 600 dpi has sx = 8.33 and is
        // 576 points wide. The rectangle from layoutRect is then scaled back into device pixels.
        const QRectF printable(0, 0, device.width() / sx, device.height() / sy);
        const QRectF r = orv::layoutRect(printable, picture_.size(), position_, scaling_, customPercent_);
        // Without it the PDF engine may store the picture as JPEG.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.drawImage(QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy), picture_);
    }
    return painter.end();
}

// Closes the dialog only when the page was painted; otherwise the dialog stays open while the PDF
// offer follows.
void TForm101::DsFancyButton2Click()
{
    if (!Form11) return;
    QPrinter& printer = Form11->printer();
    // Without a printer (or a file to print into) a job is not even tried: the platform's printer
    // would stay "active" after such a failed start and refuse every change afterwards.
    const bool destination = printer.outputFormat() == QPrinter::NativeFormat ? !printer.printerName().isEmpty()
                                                                                : !printer.outputFileName().isEmpty();
    if (!destination || !paintPage(printer)) {
        offerPdf();
        return;
    }
    closeModal(orv::mrCancel);
}

void TForm101::offerPdf()
{
    const orv::MsgButton answer = orv::messageDlg(
        QStringLiteral("The page could not be printed: no printer is available or the printer cannot be reached.\n"
                       "Do you want to save the page as a PDF file instead?"),
        orv::MsgIcon::Warning, orv::MsgYes | orv::MsgNo);
    if (answer != orv::MsgYes) return;
    orv::FileDialogRequest request;
    request.title = QStringLiteral("Save as PDF");
    request.filters = {QStringLiteral("PDF files (*.pdf)")};
    request.defaultSuffix = QStringLiteral("pdf");
    const std::optional<QString> name = orv::ui().saveFileName(request);
    if (!name) return;
    // A refused overwrite ends the save without a message.
    if (!orv::mayOverwrite(*name)) return;
    // The old file stays until the new one is complete.
    const orv::FileResult written = orv::writeFileAtomically(*name, [this](QSaveFile& out) {
        // The PDF takes the printer's page layout and resolution, so paintPage lays the page out
        // as the preview shows it.
        QPdfWriter writer(&out);
        writer.setPageLayout(Form11->printer().pageLayout());
        writer.setResolution(Form11->printer().resolution());
        writer.setCreator(orv::applicationTitle());
        // A failed paint makes the whole write fail with the file's error text, which the error
        // box below reports.
        return paintPage(writer) ? orv::FileResult::success() : orv::FileResult::failure(out.errorString());
    });
    if (!written) orv::messageDlg(orv::writeFailureText(*name, written.error), orv::MsgIcon::Error, orv::MsgOk);
}
