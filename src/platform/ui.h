// The user-interface seam: every message box, file, folder, colour, font and printer dialog, modal
// run, URL opening and process exit of the program goes through here.
//
// The program installs QtUi, which shows the real Qt dialogs. Tests install a scripted
// implementation that records every text and answers from a queue, so that handlers run
// headless. Nothing else in the program calls QMessageBox, QFileDialog, QColorDialog,
// QFontDialog, QPrintDialog or QDesktopServices directly.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

class Form;
class QPrinter;

namespace orv {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons of a message box, combinable; also the answer (one button).
enum MsgButton : unsigned {
    MsgNone = 0,
    MsgOk = 1u << 0,
    MsgCancel = 1u << 1,
    MsgYes = 1u << 2,
    MsgNo = 1u << 3,
    MsgAbort = 1u << 4,
    MsgRetry = 1u << 5,
    MsgIgnore = 1u << 6,
};
using MsgButtons = unsigned;

// A file dialog's request; the dialog reports the chosen filter back in filterIndex (1-based).
struct FileDialogRequest {
    QString title;
    QString directory;
    QString fileName;          // suggested name
    QStringList filters;       // Qt name filters, e.g. "FITS files (*.fit *.fits)"
    int filterIndex = 1;       // 1-based, in and out
    QString defaultSuffix;     // without the dot; empty for none
    bool allowMultiple = false;
};

// What a window remembers of one of its file dialogs between showings.
struct FileDialogMemory {
    QString FileName;
    QString InitialDir;
    int FilterIndex = 1;
};

// Modal results of windows shown modally.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class Ui {
public:
    virtual ~Ui() = default;

    // A message box; returns the button pressed (MsgCancel or the only button when closed).
    virtual MsgButton messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    // The name chosen to open, or nothing when cancelled.
    virtual std::optional<QStringList> openFileNames(FileDialogRequest& request) = 0;
    // The name chosen to save (the dialog does not ask about overwriting), or nothing.
    virtual std::optional<QString> saveFileName(FileDialogRequest& request) = 0;
    virtual std::optional<QString> chooseDirectory(const QString& title, const QString& start) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    // Shows `form` modally until it closes; returns its modal result.
    virtual int runModal(Form& form) = 0;
    // Opens an address in the user's browser.
    virtual void openUrl(const QUrl& url) = 0;
    // The system's printer setup dialog on `printer`; true when it was confirmed.
    virtual bool printerSetup(QPrinter& printer) = 0;
    // Ends the program with `code` once control returns to the event loop.
    virtual void exitProcess(int code) = 0;
};

// The installed implementation.
Ui& ui();
// Installs `impl` (not owned) and returns the previous one.
Ui* setUi(Ui* impl);

// Convenience forms used throughout the program.
// A box with the application's title, no icon and an OK button.
void showMessage(const QString& text);
// A box with the given icon and buttons and the application's title; returns the answer.
MsgButton messageDlg(const QString& text, MsgIcon icon, MsgButtons buttons);
// True when no file `path` exists, or when the user answers Yes to "File already exists. Do you
// want to overwrite it?".
bool mayOverwrite(const QString& path);
// One open file name, or nothing.
std::optional<QString> openFileName(FileDialogRequest& request);

// True under a platform without a screen (tests, offscreen runs): window masks and raising
// windows mean nothing there.
bool headlessPlatform();

// The program's title, used as the caption of message boxes.
QString applicationTitle();

// Shows the error box for an exception that escaped a handler.
void showUnhandledError(const std::exception& e);
void showUnhandledError();

// Runs `f`; an exception it throws is shown in the error box and swallowed, so the program
// goes on. Every handler connected to a control runs through this.
template <class F>
void guarded(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        showUnhandledError(e);
    } catch (...) {
        showUnhandledError();
    }
}

// Calls `f` with `args` when it takes them, else without arguments.
template <class F, class... Args>
void invokeSlotHandler(F& f, Args&&... args)
{
    if constexpr (std::is_invocable_v<F&, Args...>)
        f(std::forward<Args>(args)...);
    else
        f();
}

// Wraps `f` into a slot that runs guarded. `f` takes either all of the signal's arguments or
// none (a clicked(bool) signal may drive a handler without arguments). The choice is made in a
// function template of its own: written inside the slot's lambdas, the branch not taken would
// still be compiled by clang.
template <class F>
auto guardedSlot(F f)
{
    return [f = std::move(f)](auto&&... args) mutable {
        guarded([&] { invokeSlotHandler(f, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace orv
