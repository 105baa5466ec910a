// The editor's exchange with the outside: copying the image as shown to the system clipboard,
// pasting a picture from it as a new image, printing and the printer setup.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>

#include "document/export_image.h"
#include "document/windows/editor_window.h"
#include "document/windows/print_preview_window.h"
#include "formats/windows/load_contract.h"
#include "platform/ui.h"

namespace {

// The gauge shows the progress of one conversion and returns to 0 however it ends.
class GaugeRun {
public:
    explicit GaugeRun(QProgressBar* gauge) : progress_(gauge) { progress_.reset(); }
    ~GaugeRun() { progress_.reset(); }
    orv::Progress& progress() { return progress_; }

private:
    orv::formats::GaugeProgress progress_;
};

// The image as shown; a null picture while the image is empty, or when its planes do not hold
// it (the writers' refusal is shown then).
QImage exportImage(TForm11& editor, orv::ExportOrder order)
{
    if (editor.ImageWidth < 1 || editor.ImageHeight < 1) return {};
    const std::optional<orv::formats::SavedPlanes> planes = orv::shownPlanes(editor);
    if (!planes) return {};
    const orv::DisplayTable table = orv::documentDisplayTable(editor);
    GaugeRun gauge(editor.Gauge1);
    return orv::renderExportImage(orv::PictureSource::of(*planes, table), order, gauge.progress());
}

bool clipboardHoldsPicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

} // namespace

void TForm11::Copy1Click()
{
    QImage picture = exportImage(*this, orv::ExportOrder::Rows);
    if (picture.isNull()) return;
    QGuiApplication::clipboard()->setImage(picture);
}

void TForm11::Paste1Click()
{
    const QImage picture = clipboardHoldsPicture()
                               ? qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData())
                               : QImage();
    if (picture.isNull()) {
        orv::messageDlg(QStringLiteral("No bitmap found in the clipboard."), orv::MsgIcon::Information, orv::MsgOk);
        return;
    }
    DecodeResult result;
    {
        GaugeRun gauge(Gauge1);
        result = orv::planesFromPicture(picture, gauge.progress());
    }
    // A refused picture (too large, not enough memory) leaves everything as it was.
    if (!result.ok) {
        orv::messageDlg(result.error, orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    UnLock1();
    // The planes hold red, green and blue, whatever space the previous image was in.
    ColorSpace = "RGB";
    // The new image is loaded as a reader loads one (Info list cleared, then its size rows;
    // masks for the new size; colour mode; redraw with an undo snapshot); the caption keeps the
    // name of the file opened last.
    orv::formats::LoadStyle style;
    style.captionPrefix = QStringLiteral("Editor - (BMP) ");
    style.info = orv::formats::InfoRows::ClearThenAppend;
    style.alwaysColour = true;
    orv::formats::applyLoad(*this, std::move(result.image), orv::formats::kLoadColour, OpenFileName, style);
}

void TForm11::Edit1Click()
{
    if (Paste1) Paste1->setEnabled(clipboardHoldsPicture());
}

void TForm11::Printpreview1Click()
{
    QImage picture = exportImage(*this, orv::ExportOrder::Columns);
    if (picture.isNull() || !Form101) return;
    Form101->setPicture(std::move(picture));
    Form101->ShowModal();
}

QPrinter& TForm11::printer()
{
    // Lives as long as the program, as the windows do.
    if (!printer_) printer_ = new QPrinter(QPrinter::HighResolution);
    return *printer_;
}

void TForm11::Printersetup1Click() { orv::ui().printerSetup(printer()); }
