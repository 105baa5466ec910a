// The program's implementation of the user-interface seam: real Qt dialogs.
#pragma once

#include "platform/ui.h"

namespace orv {

// Implements every pure virtual of Ui, so the program can install it with setUi; callers rely only
// on the contracts stated on Ui, such as nothing being returned when a dialog is cancelled.
class QtUi final : public Ui {
public:
    MsgButton messageBox(const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    // The request is taken by reference so that the chosen filter can be reported back in
    // filterIndex.
    std::optional<QStringList> openFileNames(FileDialogRequest& request) override;
    std::optional<QString> saveFileName(FileDialogRequest& request) override;
    std::optional<QString> chooseDirectory(const QString& title, const QString& start) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    int runModal(Form& form) override;
    void openUrl(const QUrl& url) override;
    bool printerSetup(QPrinter& printer) override;
    // Per Ui, the process ends only once control returns to the event loop, not inside this call.
    void exitProcess(int code) override;
};

} // namespace orv
