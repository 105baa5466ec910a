/*
 * Holds the one installed Ui and builds the program's shortcut dialogs on it; each helper forwards
 * to ui() with the application title as caption. ui() throws until setUi has installed an
 * implementation. The unhandled-error boxes swallow any exception of their own.
 */
#include "platform/ui.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace orv {

namespace {
Ui* installed = nullptr;
}

Ui& ui()
{
    if (!installed) throw std::logic_error("no user-interface implementation installed");
    return *installed;
}

Ui* setUi(Ui* impl)
{
    Ui* previous = installed;
    installed = impl;
    return previous;
}

bool headlessPlatform()
{
    // Computed on the first call and cached for the rest of the run.
    static const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen")
                                 || QGuiApplication::platformName() == QLatin1String("minimal");
    return headless;
}

QString applicationTitle() { return QStringLiteral("Orvantica"); }

void showMessage(const QString& text)
{
    ui().messageBox(text, applicationTitle(), MsgIcon::None, MsgOk);
}

MsgButton messageDlg(const QString& text, MsgIcon icon, MsgButtons buttons)
{
    return ui().messageBox(text, applicationTitle(), icon, buttons);
}

bool mayOverwrite(const QString& path)
{
    // The question is asked only when the file exists; a missing file gives true without any box.
    return !QFileInfo::exists(path) ||
           messageDlg(QStringLiteral("File already exists. Do you want to overwrite it?"), MsgIcon::Warning,
                      MsgYes | MsgNo) == MsgYes;
}

std::optional<QString> openFileName(FileDialogRequest& request)
{
    // Forced to a single choice; an empty list counts as cancelled.
    request.allowMultiple = false;
    auto names = ui().openFileNames(request);
    if (!names || names->isEmpty()) return std::nullopt;
    return names->first();
}

void showUnhandledError(const std::exception& e)
{
    const QString what = QString::fromLocal8Bit(e.what());
    // For bad_alloc a fixed text is shown instead of the exception's own message.
    const QString text = dynamic_cast<const std::bad_alloc*>(&e) ? QStringLiteral("Out of memory") : what;
    // Swallowed so that a failing box, or ui() throwing with nothing installed, cannot escape from
    // guarded's catch blocks.
    try {
        ui().messageBox(text, applicationTitle(), MsgIcon::Error, MsgOk);
    } catch (...) {
    }
}

void showUnhandledError()
{
    try {
        ui().messageBox(QStringLiteral("Unexpected error"), applicationTitle(), MsgIcon::Error, MsgOk);
    } catch (...) {
    }
}

} // namespace orv
