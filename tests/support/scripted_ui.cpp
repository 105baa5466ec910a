/*
 * Implements the test Ui seam: each call appends what it was shown to a public record and answers
 * from the front of the matching queue, falling back to a fixed default; clear() empties every
 * record and queue and drops onModal between tests.
 */
#include "support/scripted_ui.h"

#include "platform/form.h"

namespace orv::test {

void ScriptedUi::clear()
{
    messages.clear();
    fileDialogs.clear();
    modalRuns.clear();
    openedUrls.clear();
    printerSetups.clear();
    exitCodes.clear();
    answers.clear();
    openAnswers.clear();
    saveAnswers.clear();
    directoryAnswers.clear();
    colorAnswers.clear();
    fontAnswers.clear();
    onModal = nullptr;
}

QStringList ScriptedUi::texts() const
{
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

MsgButton ScriptedUi::messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                 MsgButtons buttons)
{
    messages.push_back({text, caption, icon, buttons});
    if (!answers.empty()) {
        const MsgButton a = answers.front();
        answers.pop_front();
        return a;
    }
    if (buttons & MsgOk) return MsgOk;
    if (buttons & MsgYes) return MsgYes;
    return MsgCancel;
}

// Swaps the front answer out before popping it, so a queued nullopt and an empty queue both give
// nullopt.
template <class T>
static std::optional<T> take(std::deque<std::optional<T>>& queue)
{
    std::optional<T> result;
    if (!queue.empty()) {
        result.swap(queue.front());
        queue.pop_front();
    }
    return result;
}

std::optional<QStringList> ScriptedUi::openFileNames(FileDialogRequest& request)
{
    fileDialogs.push_back(request);
    return take(openAnswers);
}

std::optional<QString> ScriptedUi::saveFileName(FileDialogRequest& request)
{
    fileDialogs.push_back(request);
    return take(saveAnswers);
}

// Directory, colour and font choices are not recorded, only answered.
std::optional<QString> ScriptedUi::chooseDirectory(const QString&, const QString&)
{
    return take(directoryAnswers);
}

std::optional<QColor> ScriptedUi::chooseColor(const QColor&) { return take(colorAnswers); }

std::optional<QFont> ScriptedUi::chooseFont(const QFont&) { return take(fontAnswers); }

int ScriptedUi::runModal(Form& form)
{
    modalRuns.push_back(form.objectName());
    // The form starts each scripted run with mrNone, whatever an earlier run left in it.
    form.setModalResult(mrNone);
    if (onModal) return onModal(form);
    return mrCancel;
}

void ScriptedUi::openUrl(const QUrl& url) { openedUrls.push_back(url); }

bool ScriptedUi::printerSetup(QPrinter& printer)
{
    printerSetups.push_back(&printer);
    return false;
}

// The exit is only recorded; the test process keeps running.
void ScriptedUi::exitProcess(int code) { exitCodes.push_back(code); }

} // namespace orv::test
