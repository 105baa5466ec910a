// The "Schedule" window: runs the plan. Every 10 seconds it re-reads the schedule file, every
// second it starts the first entry that is due and not yet done and runs that entry's task list
// (Capture raises the shutter lines, Wait drops them), and it shows the local time.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "acquisition/schedule_file.h"
#include "acquisition/task_list.h"
#include "acquisition/task_runner.h"
#include "platform/form.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QTimer;

namespace orv {
class BusyIndicator;
class IconButton;
} // namespace orv

class TForm6 : public Form {
    Q_OBJECT
public:
    TForm6();
    void FormCreate() override;

    // The plan runs (set by "Run schedule", cleared by its stop and by a missing schedule file).
    bool ScheduleRunning = false;
    // A task list of the plan is being run.
    bool ScheduleListRunning() const { return ScheduleRunner.running(); }

    // The entries of the last reload, one per line of the schedule file (1-based). A line that
    // cannot be read keeps its place but is never due.
    int ScheduleEntryCount = 0;
    const QString& ScheduleEntryPath(int i) const;
    double ScheduleEntryTime(int i) const;
    // Entry i has run; kept across reloads by position, cleared only by erasing the plan.
    std::array<bool, orv::MaxPlanEntries + 1> ScheduleEntryDone{};
    // The entry being run (or run last).
    int ScheduleCurrentEntry = 0;

    // The running entry's task list and its runner.
    orv::TaskList ScheduleTasks;
    orv::TaskRunner ScheduleRunner;
    int ScheduleTaskCount() const { return ScheduleTasks.count(); }
    int ScheduleCurrentTask() const { return ScheduleRunner.currentTask(); }
    std::int64_t ScheduleTaskRemaining() const { return ScheduleRunner.taskRemaining(); }

    QListWidget* CheckListBox1 = nullptr;  // the entries, ticked when done (not user-editable)
    QLabel* Label1 = nullptr;              // local time and date
    QLabel* Label2 = nullptr;              // the running task
    QProgressBar* Gauge1 = nullptr;
    orv::BusyIndicator* Animate1 = nullptr; // runs while the plan runs
    orv::IconButton* Image1 = nullptr;     // stop the current task list
    QTimer* Timer1 = nullptr;              // 10 s: reload
    QTimer* Timer2 = nullptr;              // 1 s: start a due entry
    QTimer* Timer3 = nullptr;              // 1 s: run its task list
    QTimer* Timer4 = nullptr;              // 1 s: clock

    // Reload: re-reads the schedule file while the plan runs and no list runs.
    void Timer1Timer();
    // Starts the first due entry that is not done while the plan runs and no list runs.
    void Timer2Timer();
    // One second of the running list.
    void Timer3Timer();
    // Shows the local time and date.
    void Timer4Timer();
    // Stops the current task list; its entry counts as done.
    void Image1Click();

    // Reads a task list file into ScheduleTasks. A missing file, an empty name or a file that is
    // not a task list shows "Error opening file." and changes nothing; false then.
    bool LoadScheduleTaskList(const QString& path);

    // Stops the running list, whose lines drop; with no list running the lines are dropped all
    // the same.
    void stopListAndDropLines();
    // The plan starts or stops running as a whole (ScheduleRunning); while it runs it keeps the
    // shutter port open, also when camera control is closed.
    void setScheduleRunning(bool running);
    // Forgets the entries, their done flags and the unreadable lines already reported, and
    // empties the list (the plan was erased).
    void clearEntries();
    // Ticks row i − 1 and marks entry i done.
    void markEntryDone(int i);
    // The schedule file: ProgramFolder + "schedule/schedule.txt".
    static QString scheduleFilePath();

protected:
    void FormClose(CloseAction& action) override;

private:
    // Fills the list from the entries and their done flags.
    void refillList();
    // One warning for lines a reload finds unreadable that the last reload did not.
    void reportUnreadableLines(const orv::ScheduleRead& read);

    std::vector<orv::ScheduleLine> entries_;
    // Unreadable lines found by the last reload (number and text), and whether it was cut short.
    std::vector<std::pair<int, QString>> reportedBadLines_;
    bool reportedTruncation_ = false;
    // Why the last reload could not read the file (empty when it could).
    QString reportedReadError_;
    // A start is under way (its message box may run other timers meanwhile).
    bool starting_ = false;
};

extern TForm6* Form6;
