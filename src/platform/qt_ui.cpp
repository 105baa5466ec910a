/*
 * Implements the user-interface seam with Qt dialogs. Each call builds its dialog parented to the
 * active window and maps between the program's button, icon and file-dialog types and Qt's. File
 * dialogs take their settings from a FileDialogRequest and write the chosen filter back into it.
 * runModal shows a Form application-modally and runs a local event loop until the form emits
 * hidden.
 */
#include "platform/qt_ui.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/form.h"

namespace orv {

namespace {

QMessageBox::StandardButtons toQt(MsgButtons b)
{
    QMessageBox::StandardButtons q;
    if (b & MsgOk) q |= QMessageBox::Ok;
    if (b & MsgCancel) q |= QMessageBox::Cancel;
    if (b & MsgYes) q |= QMessageBox::Yes;
    if (b & MsgNo) q |= QMessageBox::No;
    if (b & MsgAbort) q |= QMessageBox::Abort;
    if (b & MsgRetry) q |= QMessageBox::Retry;
    if (b & MsgIgnore) q |= QMessageBox::Ignore;
    // With no recognised bit set, the box still offers OK, so it can always be closed.
    if (!q) q = QMessageBox::Ok;
    return q;
}

MsgButton fromQt(int answer)
{
    switch (answer) {
    case QMessageBox::Ok: return MsgOk;
    case QMessageBox::Yes: return MsgYes;
    case QMessageBox::No: return MsgNo;
    case QMessageBox::Abort: return MsgAbort;
    case QMessageBox::Retry: return MsgRetry;
    case QMessageBox::Ignore: return MsgIgnore;
    // Cancel, and any answer without its own case, maps to MsgCancel.
    default: return MsgCancel;
    }
}

QMessageBox::Icon toQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

void prepare(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setWindowTitle(request.title);
    if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        // filterIndex counts from 1; 0 or an index past the list leaves Qt's default filter.
        const int i = request.filterIndex - 1;
        if (i >= 0 && i < request.filters.size()) dialog.selectNameFilter(request.filters[i]);
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
}

void readBack(const QFileDialog& dialog, FileDialogRequest& request)
{
    // Only an exact text match updates filterIndex; otherwise the request keeps its old index.
    const int i = request.filters.indexOf(dialog.selectedNameFilter());
    if (i >= 0) request.filterIndex = i + 1;
}

} // namespace

MsgButton QtUi::messageBox(const QString& text, const QString& caption, MsgIcon icon,
                           MsgButtons buttons)
{
    QMessageBox box(toQt(icon), caption, text, toQt(buttons), QApplication::activeWindow());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return fromQt(box.exec());
}

std::optional<QStringList> QtUi::openFileNames(FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    readBack(dialog, request);
    return dialog.selectedFiles();
}

std::optional<QString> QtUi::saveFileName(FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the program asks itself
    // A cancelled dialog and an empty selection both give no name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    readBack(dialog, request);
    return dialog.selectedFiles().first();
}

std::optional<QString> QtUi::chooseDirectory(const QString& title, const QString& start)
{
    const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
    // Qt reports a cancel as an empty path, which becomes no value.
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

std::optional<QColor> QtUi::chooseColor(const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QFont> QtUi::chooseFont(const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok) return std::nullopt;
    return f;
}

int QtUi::runModal(Form& form)
{
    // Reset first, so a result left from an earlier showing is not returned.
    form.setModalResult(mrNone);
    form.setWindowModality(Qt::ApplicationModal);
    QPointer<Form> guard(&form);
    QEventLoop loop;
    // The loop quits on the form's hidden signal, so any hide of the form ends the modal showing.
    QObject::connect(&form, &Form::hidden, &loop, &QEventLoop::quit);
    form.show();
    form.raise();
    form.activateWindow();
    loop.exec();
    // The QPointer is null if the form was destroyed during the loop. The form must not be touched
    // then, and the showing counts as cancelled.
    if (!guard) return mrCancel;
    form.setWindowModality(Qt::NonModal);
    // A form hidden without setting a result, such as one closed by the user, reports mrCancel.
    return form.modalResult() == mrNone ? mrCancel : form.modalResult();
}

void QtUi::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

bool QtUi::printerSetup(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

// Asks the event loop to end with `code` and returns to the caller at once; the process does not
// end here.
void QtUi::exitProcess(int code) { QCoreApplication::exit(code); }

} // namespace orv
