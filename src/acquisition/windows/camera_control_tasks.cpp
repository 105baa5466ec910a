// Camera control: editing, running, saving and reading the task list.

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>

#include "acquisition/windows/add_series_window.h"
#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/control_widgets.h"
#include "core/file_io.h"

namespace {

// The selected row of a list, or −1.
int selectedRow(const QListWidget* list)
{
    // A current item that is not selected counts as no selection. So after the selection is
    // cleared this gives −1 even while the list still has a current row.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

} // namespace

// ----- Editing ---------------------------------------------------------------------------------

void TForm1::appendRow(const QString& text) { ListBox1->addItem(text); }

// Asks the task list whether n more tasks fit. If not, it warns once and returns false, so callers
// add nothing at all rather than part of a group.
bool TForm1::roomForTasks(std::int64_t n)
{
    if (Tasks.hasRoomFor(n)) return true;
    orv::messageDlg(QStringLiteral("A task list holds at most 1000 tasks. No task was added."),
                    orv::MsgIcon::Warning, orv::MsgOk);
    return false;
}

// Appends a Wait of SpinEdit2's seconds. The row is numbered with the new TaskCount(), so it shows
// its 1-based position. If the list refuses the task, no row is added and false is returned.
bool TForm1::appendWait()
{
    const std::int32_t s = SpinEdit2->value();
    if (!Tasks.append(orv::TaskWait, s)) return false;
    appendRow(orv::taskRowText(TaskCount(), orv::TaskWait, s));
    return true;
}

// Same as appendWait, with a Capture of SpinEdit3's seconds.
bool TForm1::appendCapture()
{
    const std::int32_t s = SpinEdit3->value();
    if (!Tasks.append(orv::TaskCapture, s)) return false;
    appendRow(orv::taskRowText(TaskCount(), orv::TaskCapture, s));
    return true;
}

// Room for both tasks is checked first, so either the pair is added or nothing is. That is why the
// two appends below are not checked one by one.
bool TForm1::appendMirrorLockUp()
{
    // One second with the shutter open lifts the mirror; the Wait makes the pair last
    // SpinEdit4 seconds.
    if (!Tasks.hasRoomFor(2)) return false;
    Tasks.append(orv::TaskCapture, 1);
    appendRow(orv::taskRowText(TaskCount(), orv::TaskCapture, 1, true));
    // Worked example: SpinEdit4 = 5 gives Capture 1 s then Wait 4 s, 5 s in all. SpinEdit4 = 0
    // gives Wait 0, so the pair still lasts 1 s.
    const std::int32_t wait = SpinEdit4->value() > 0 ? SpinEdit4->value() - 1 : 0;
    Tasks.append(orv::TaskWait, wait);
    appendRow(orv::taskRowText(TaskCount(), orv::TaskWait, wait));
    return true;
}

// Totals are refreshed whether or not the task was added.
void TForm1::Addinterval1Click()
{
    if (roomForTasks(1)) appendWait();
    UpdateTaskTotals();
}

void TForm1::AddCapture1Click()
{
    if (roomForTasks(1)) appendCapture();
    UpdateTaskTotals();
}

void TForm1::Image14Click()
{
    if (roomForTasks(2)) appendMirrorLockUp();
    UpdateTaskTotals();
}

// The menu item and the Image13 icon both just show the Add Series window, which does the adding.
void TForm1::AddSeries2Click() { Form33->Show(); }

void TForm1::Image13Click() { Form33->Show(); }

// Removes the selected task. List rows count from 0, while Tasks is indexed from 1, as the
// 1..TaskCount loop in loadTaskList shows, so row k is task k + 1. takeItem detaches the row and
// delete frees it.
void TForm1::AddSeries1Click()
{
    const int k = selectedRow(ListBox1);
    if (k >= 0 && k < TaskCount()) {
        Tasks.remove(k + 1);
        delete ListBox1->takeItem(k);
    }
    UpdateTaskTotals();
}

void TForm1::ClearList1Click()
{
    // The list and the rows are cleared only on Yes. The totals are refreshed either way.
    if (orv::messageDlg(QStringLiteral("Do you want to clear tasks list?"), orv::MsgIcon::Question,
                        orv::MsgYes | orv::MsgNo)
        == orv::MsgYes) {
        ListBox1->clear();
        Tasks.clear();
    }
    UpdateTaskTotals();
}

void TForm1::UpdateTaskTotals()
{
    // Label7 shows the seconds of the whole list; Label6 shows only the Capture seconds, the
    // overall exposure time.
    Label7->setText(orv::secondsText(Tasks.totalSeconds()));
    Label6->setText(orv::secondsText(Tasks.captureSeconds()));
}

// ----- Running ---------------------------------------------------------------------------------

void TForm1::showRunIcons(bool running)
{
    // Run and Stop swap, so only the icon that applies is visible.
    Image2->setVisible(!running);
    Image5->setVisible(running);
}

void TForm1::Image2Click()
{
    if (TaskCount() == 0) {
        orv::messageDlg(QStringLiteral("No tasks scheduled!"), orv::MsgIcon::Warning, orv::MsgOk);
        return;
    }
    // With "Start from selected task" checked and a row selected, that 0-based row is passed.
    // Otherwise 0 is passed and the run begins at the first task. For example, with the fourth row
    // selected, 3 is passed.
    const int row = selectedRow(ListBox1);
    // Starting after the selected row's predecessor makes the run begin with that row's task.
    Runner.start(Tasks, CheckBox1->isChecked() && row >= 0 ? row : 0, 0);
    showRunIcons(true);
}

void TForm1::Image5Click()
{
    // A run in progress is stopped through the runner. With no run, both port lines are dropped
    // directly. Either way the readouts go back to idle, and the totals, which the run's end hook
    // set to n/a, are shown again.
    if (Runner.running())
        Runner.stop();
    else
        SetLines(PortHandle, false, false);
    Gauge1->setValue(0);
    showRunIcons(false);
    Label1->setText(QStringLiteral(" -"));
    Label8->setText(QStringLiteral(" n/a"));
    UpdateTaskTotals();
}

// Each one-second Timer2 tick advances the runner. The runner reports back through the hooks given
// in the constructor.
void TForm1::Timer2Timer() { Runner.tick(); }

// ----- Files -----------------------------------------------------------------------------------

QString TForm1::taskFolder() const { return ProgramFolder + QStringLiteral("tasks/"); }

void TForm1::refreshTaskFiles()
{
    // Signals are blocked so that clearing and refilling the list does not run FileListBox1Change
    // for each row change.
    QSignalBlocker block(FileListBox1);
    const QListWidgetItem* current = FileListBox1->currentItem();
    const QString previous = current ? current->text() : QString();
    FileListBox1->clear();
    // Only regular *.tsk files in the tasks folder are listed, sorted by name with case ignored.
    const QStringList names = QDir(taskFolder()).entryList({QStringLiteral("*.tsk")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    FileListBox1->addItems(names);
    // The previously current name is reselected if it still exists. Otherwise no row is current.
    const int again = names.indexOf(previous);
    if (again >= 0) FileListBox1->setCurrentRow(again);
}

bool TForm1::loadTaskList(const QString& path)
{
    QString why;
    // A missing path, a directory, a read failure or a file over MaxTaskFileBytes all end in the
    // same error message.
    const auto bytes = QFileInfo(path).isFile() ? orv::readWholeFile(path, &why, orv::MaxTaskFileBytes)
                                                : std::nullopt;
    if (!bytes) {
        orv::messageDlg(QStringLiteral("Error opening file."), orv::MsgIcon::Error, orv::MsgOk);
        return false;
    }
    orv::TaskListRead read = orv::parseTaskListFile(*bytes);
    // Tasks is replaced only after a successful parse, so a bad file leaves the current list and
    // its rows unchanged.
    if (!read.list) {
        orv::messageDlg(QStringLiteral("%1 is not a valid task list (%2). The task list was not changed.")
                            .arg(QFileInfo(path).fileName(), read.error),
                        orv::MsgIcon::Error, orv::MsgOk);
        return false;
    }
    Tasks = std::move(*read.list);
    ListBox1->clear();
    // Rows are rebuilt from task 1 up to TaskCount, each from the task's own kind and seconds.
    for (int i = 1; i <= TaskCount(); ++i)
        appendRow(orv::taskRowText(i, Tasks.kind(i), Tasks.seconds(i)));
    UpdateTaskTotals();
    return true;
}

void TForm1::Savetasklist1Click()
{
    orv::FileDialogRequest request;
    request.directory = taskFolder();
    request.filters = {QStringLiteral("Tasks list (*.tsk)")};
    request.defaultSuffix = QStringLiteral("tsk");
    const auto chosen = orv::ui().saveFileName(request);
    // A cancelled dialog or an empty name saves nothing.
    if (!chosen || chosen->isEmpty()) return;
    QString path = *chosen;
    // A name without an extension gets .tsk. A name with some other extension keeps it.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".tsk");
    if (QFileInfo::exists(path)
        && orv::messageDlg(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                               .arg(QFileInfo(path).fileName()),
                           orv::MsgIcon::Warning, orv::MsgYes | orv::MsgNo)
               != orv::MsgYes)
        return;
    // The existing file is replaced only after Yes. The bytes then go through writeFileAtomically.
    const orv::FileResult written = orv::writeFileAtomically(path, Tasks.toFileBytes());
    if (!written)
        orv::messageDlg(orv::writeFailureText(path, written.error), orv::MsgIcon::Error, orv::MsgOk);
    // The file list is refreshed even after a failed write, so a newly saved name shows up at
    // once.
    refreshTaskFiles();
}

void TForm1::OpenTaskList1Click()
{
    orv::FileDialogRequest request;
    request.directory = taskFolder();
    request.filters = {QStringLiteral("Tasks list (*.tsk)")};
    request.defaultSuffix = QStringLiteral("tsk");
    // Opens through the file dialog in the tasks folder. Cancel or an empty name does nothing.
    const auto chosen = orv::openFileName(request);
    if (!chosen || chosen->isEmpty()) return;
    loadTaskList(*chosen);
}

void TForm1::OpenTaskList2Click()
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    // Takes the current row of the file list, relative to the tasks folder. Enter, Return, a
    // double-click and the popup item all come here.
    const QString path = item ? taskFolder() + item->text() : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        orv::messageDlg(QStringLiteral("Error opening file."), orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    loadTaskList(path);
}

void TForm1::FileListBox1Change()
{
    // Fills the Info box for the current file. The name is always shown. The task count and total
    // duration appear only if the file reads and parses; otherwise both show n/a. Unlike
    // loadTaskList, failures here raise no message.
    const QListWidgetItem* item = FileListBox1->currentItem();
    if (!item) return;
    Label2->setText(item->text());
    const QString path = taskFolder() + item->text();
    if (!QFileInfo(path).isFile()) return;
    const auto bytes = orv::readWholeFile(path, nullptr, orv::MaxTaskFileBytes);
    const orv::TaskListRead read = bytes ? orv::parseTaskListFile(*bytes) : orv::TaskListRead{};
    if (!read.list) {
        Label3->setText(QStringLiteral(" n/a"));
        Label4->setText(QStringLiteral(" n/a"));
        return;
    }
    Label3->setText(QString::number(read.list->count()));
    Label4->setText(orv::durationSummary(read.list->totalSeconds()));
}
