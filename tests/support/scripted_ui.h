// The user-interface seam for tests: records every message box and dialog and answers from
// queues that the test fills. Nothing is ever shown, so handlers run headless.
#pragma once

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui.h"

namespace orv::test {

struct RecordedMessage {
    QString text;
    QString caption;
    MsgIcon icon;
    MsgButtons buttons;
};

class ScriptedUi final : public Ui {
public:
    // What was shown, in order.
    std::vector<RecordedMessage> messages;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<QString> modalRuns;   // object names of windows shown modally
    std::vector<QUrl> openedUrls;
    std::vector<QPrinter*> printerSetups;  // the printer of each printer setup dialog
    std::vector<int> exitCodes;

    // Answers: message boxes take the next queued answer; with none queued, the first of
    // Ok, Yes present in the box's buttons. File dialogs take the next queued name (nothing
    // queued = cancelled). A modal run calls `onModal` when set, else returns mrCancel.
    std::deque<MsgButton> answers;
    std::deque<std::optional<QStringList>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> directoryAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<std::optional<QFont>> fontAnswers;
    std::function<int(Form&)> onModal;

    void clear();
    // Texts of all recorded message boxes.
    QStringList texts() const;

    MsgButton messageBox(const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<QStringList> openFileNames(FileDialogRequest& request) override;
    std::optional<QString> saveFileName(FileDialogRequest& request) override;
    std::optional<QString> chooseDirectory(const QString& title, const QString& start) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    int runModal(Form& form) override;
    void openUrl(const QUrl& url) override;
    // Records the printer; the dialog counts as cancelled.
    bool printerSetup(QPrinter& printer) override;
    void exitProcess(int code) override;
};

// The scripted seam installed for the running test binary.
ScriptedUi& scriptedUi();

} // namespace orv::test
