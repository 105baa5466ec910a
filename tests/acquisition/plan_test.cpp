// The plan: the plan band's commands, the schedule window's reload, start and run, driven second
// by second with a fixed clock and direct timer calls, the shutter seen through the recording
// lines.

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "acquisition/clock.h"
#include "acquisition/windows/control_widgets.h"
#include "acquisition_fixture.h"
#include "frame/forms.h"
#include "support/reference.h"
#include "support/test_files.h"

using namespace orv;
using orv::test::scriptedUi;

namespace {

// Builds a timestamp from the time of day, with milliseconds and the day optional so that a test
// can place an entry at a sub-second offset or on the following day.
QDateTime at(int h, int mi, int s, int ms = 0, QDate day = QDate(2024, 8, 1))
{
    return QDateTime(day, QTime(h, mi, s, ms));
}

// The plan band's rows, top to bottom, as they are shown in camera control.
QStringList planRows()
{
    QStringList r;
    for (int i = 0; i < Form1->ListBox2->count(); ++i) r << Form1->ListBox2->item(i)->text();
    return r;
}

// The ticks of the schedule's rows, 'x' for ticked.
QString ticks()
{
    QString t;
    for (int i = 0; i < Form6->CheckListBox1->count(); ++i)
        t += Form6->CheckListBox1->item(i)->checkState() == Qt::Checked ? 'x' : '-';
    return t;
}

// A clock that moves on one millisecond each time it is read.
class SteppingClock final : public Clock {
public:
    explicit SteppingClock(QDateTime t) : t_(std::move(t)) {}
    // Returns the current value and then moves it on by one millisecond, so two readings taken
    // within one tick never agree; `t_` is mutable because `now()` is const.
    QDateTime now() const override
    {
        const QDateTime t = t_;
        t_ = t_.addMSecs(1);
        return t;
    }

private:
    mutable QDateTime t_;
};

// Each test starts with the fixed clock installed, a serial port chosen so that line switching is
// recorded, an empty task folder, an empty plan and no schedule file. Recorded line calls and
// scripted messages are also cleared, so every expectation sees only what the test itself caused.
class Plan : public orv::test::AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        // `setClock` hands back the clock that was installed before; it is kept so that TearDown
        // can put it back.
        previousClock_ = setClock(&clock_);
        // A serial port is open, so the recording lines show what the camera sees.
        chooseSerialRow(0);
        Form13->ComboBox1Change();
        // `taskFolder()` is joined to file names with no separator between them, so it already
        // ends in one; `writeTask` relies on the same form.
        for (const QString& f : QDir(Form1->taskFolder()).entryList(QDir::Files))
            QFile::remove(Form1->taskFolder() + f);
        resetPlan();
        // Cleared after `resetPlan`, so that the calls made while choosing the port and resetting
        // are not counted by any test.
        lines().calls.clear();
        scriptedUi().clear();
    }

    void TearDown() override
    {
        // The plan is reset before the clock is restored, so a schedule that is still running is
        // stopped while this fixture's clock is still installed.
        resetPlan();
        setClock(previousClock_);
        AcquisitionTest::TearDown();
    }

    // Static so that SetUp and TearDown share it. It puts the plan band and the schedule window
    // back to their idle look: no entries, entry 0, the " -" task label that tests compare
    // against, the list's stop icon hidden and the window hidden.
    static void resetPlan()
    {
        // The plan's stop icon is clicked only while a schedule is running, which is the same path
        // a user takes.
        if (Form6->ScheduleRunning) Form1->Image7Click();
        Form1->Plan.clear();
        Form1->ListBox2->clear();
        Form6->clearEntries();
        Form6->ScheduleCurrentEntry = 0;
        Form6->Label2->setText(QStringLiteral(" -"));
        Form6->Image1->setVisible(false);
        Form6->Hide();
        // With the file gone, no reload can bring back entries from a previous test; `Image4Click`
        // writes the file again.
        QFile::remove(TForm6::scheduleFilePath());
    }

    // The file list is refreshed right after writing, so that `add` can find the new file by its
    // name.
    void writeTask(const QString& name, const QByteArray& bytes)
    {
        test::writeBytes(Form1->taskFolder() + name, bytes);
        Form1->refreshTaskFiles();
    }

    // Adds task list `name` at `when` through the file list and the pickers.
    void add(const QString& name, const QDateTime& when)
    {
        Form1->refreshTaskFiles();
        const auto found = Form1->FileListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        Form1->FileListBox1->setCurrentItem(found[0]);
        Form1->DateTimePicker1->setDate(when.date());
        Form1->DateTimePicker2->setTime(when.time());
        // Adds the selected file at the date and time set in the two pickers.
        Form1->Image3Click();
    }

    // Runs the plan from `now`: "Run schedule", then the reload that reads the file.
    void runPlan(const QDateTime& now)
    {
        // "Run schedule" writes the schedule file, but the entries are only read by the reload
        // timer, so both steps are needed before the start tick can find anything due.
        clock_.set(now);
        Form1->Image4Click();
        Form6->Timer1Timer();
    }

    // One second of the schedule: the start tick, then the run tick. Returns the entry number
    // when an entry started, '!' for a message box, then 'H' or 'L' for the lines while a list
    // runs, 'E' for the tick that ended it and '.' for an idle second.
    QString second()
    {
        // `FixedClock` does not move when it is read, so each call moves it on by exactly one
        // second before the start tick and the run tick see it.
        clock_.set(clock_.now().addSecs(1));
        QString trace;
        const bool wasRunning = Form6->ScheduleListRunning();
        const std::size_t messages = scriptedUi().messages.size();
        Form6->Timer2Timer();
        // The entry number is recorded only when a list goes from stopped to running during the
        // start tick. A list that was already running adds nothing here.
        if (!wasRunning && Form6->ScheduleListRunning()) trace += QString::number(Form6->ScheduleCurrentEntry);
        if (scriptedUi().messages.size() != messages) trace += '!';
        const bool running = Form6->ScheduleListRunning();
        Form6->Timer3Timer();
        if (Form6->ScheduleListRunning())
            trace += lines().serialHigh() ? 'H' : 'L';
        else if (running)
            trace += 'E';
        else if (trace.isEmpty())
            trace += '.';
        return trace;
    }

    // The trace can be longer than `n` characters, because a starting second adds its entry
    // number: "1HHLE" is four seconds.
    QString seconds(int n)
    {
        QString trace;
        for (int i = 0; i < n; ++i) trace += second();
        return trace;
    }

    // The clock is installed in SetUp; tests move it with `set` or through `second`.
    FixedClock clock_{at(20, 0, 0)};

private:
    // Whatever clock was installed before SetUp ran; it is restored in TearDown.
    const Clock* previousClock_ = nullptr;
};

} // namespace

TEST_F(Plan, EntryAddedFromThePickersStartsAtTheFirstTickAfterItsTimeOnceReloaded)
{
    writeTask(QStringLiteral("m31.tsk"), "1\r\n1 2\r\n");
    add(QStringLiteral("m31.tsk"), at(22, 15, 0));
    const QString path = Form1->taskFolder() + QStringLiteral("m31.tsk");
    ASSERT_EQ(Form1->PlanCount(), 1);
    EXPECT_EQ(Form1->PlanPath(1), path);
    EXPECT_EQ(Form1->PlanTime(1), dateTimeValue(QDate(2024, 8, 1), QTime(22, 15)));
    EXPECT_EQ(planRows(), QStringList{QStringLiteral(" (") + timeText(QTime(22, 15)) + QStringLiteral(" / ")
                                      + dateText(QDate(2024, 8, 1)) + QStringLiteral(" ) m31.tsk")});

    // Ten seconds before the entry is due, so the run starts while the entry is still waiting.
    clock_.set(at(22, 14, 50));
    Form1->Image4Click();
    EXPECT_TRUE(Form6->ScheduleRunning);
    EXPECT_TRUE(Form6->Visible());
    EXPECT_TRUE(Form6->Animate1->running());
    EXPECT_TRUE(Form1->Image4->isHidden());
    EXPECT_FALSE(Form1->Image7->isHidden());
    EXPECT_EQ(activeLineRuns(), 1);
    // The file as an independent formatter writes it.
    const auto check = test::runReferenceCheck(QStringLiteral("schedule_check.py"),
                                               {TForm6::scheduleFilePath(), QStringLiteral("@2024-08-01T22:15:00"), path});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();

    // Entries are known from the next reload on.
    EXPECT_EQ(second(), ".");
    EXPECT_EQ(Form6->ScheduleEntryCount, 0);
    clock_.set(at(22, 14, 55));
    Form6->Timer1Timer();
    ASSERT_EQ(Form6->ScheduleEntryCount, 1);
    EXPECT_FALSE(Form6->CheckListBox1->isEnabled());
    ASSERT_EQ(Form6->CheckListBox1->count(), 1);
    EXPECT_EQ(Form6->CheckListBox1->item(0)->text(),
              timeText(QTime(22, 15)) + QStringLiteral(" / ") + dateText(QDate(2024, 8, 1)) + QLatin1Char(' ') + path);
    EXPECT_EQ(ticks(), "-");

    // Due only once its time is strictly earlier than now: not at 22:15:00.000 itself, but at
    // the first tick after it.
    clock_.set(at(22, 14, 59));
    // `second` moves the clock to exactly the due time; an entry equal to now is not yet due.
    EXPECT_EQ(second(), ".");
    clock_.set(at(22, 14, 59, 1));
    // Now `second` lands one millisecond after the due time, and entry 1 starts at once and raises
    // the line for its two-second task.
    EXPECT_EQ(second(), "1H");
    EXPECT_EQ(Form6->ScheduleCurrentEntry, 1);
    EXPECT_FALSE(Form6->Image1->isHidden());
    EXPECT_EQ(Form6->CheckListBox1->currentRow(), 0);
    EXPECT_EQ(Form6->Label2->text(), "Capture 2 seconds");
    // The second high second of the task, then one tick in which the lines drop, then the tick at
    // which the list ends.
    EXPECT_EQ(seconds(3), "HLE");
    EXPECT_EQ(ticks(), "x");
    EXPECT_TRUE(Form6->ScheduleEntryDone[1]);
    EXPECT_EQ(Form6->Label2->text(), " -");
    EXPECT_EQ(Form6->Gauge1->value(), 0);
    EXPECT_TRUE(Form6->Image1->isHidden());
    EXPECT_TRUE(scriptedUi().messages.empty()) << "the end of a plan's list shows no message";
    EXPECT_TRUE(Form6->ScheduleRunning);
    EXPECT_EQ(activeLineRuns(), 1) << "the plan still runs";
}

// Both entries are overdue when the plan runs. The earlier time was added second, which shows that
// the order in the file decides, not the time.
TEST_F(Plan, OverdueEntriesRunInFileOrderOneTickApart)
{
    writeTask(QStringLiteral("a.tsk"), "1\r\n1 2\r\n");
    writeTask(QStringLiteral("b.tsk"), "2\r\n0 1\r\n1 1\r\n");
    add(QStringLiteral("a.tsk"), at(21, 0, 0));
    add(QStringLiteral("b.tsk"), at(20, 30, 0));  // earlier, but later in the file
    runPlan(at(22, 0, 0));
    // a.tsk takes four seconds (1H, H, L, E). The next second starts entry 2, whose tasks "0 1"
    // and "1 1" trace as 2L and H, followed by the drop and the end. The ninth second is idle.
    EXPECT_EQ(seconds(9), "1HHLE2LHLE.");
    EXPECT_EQ(ticks(), "xx");
    // Done flags stay on their lines across reloads.
    Form6->Timer1Timer();
    EXPECT_EQ(ticks(), "xx");
    EXPECT_EQ(second(), ".");
}

TEST_F(Plan, ListRunsAsCameraControlRunsIt)
{
    // Six tasks that mix low and high states with durations from 0 to 3 seconds, including
    // zero-length ones.
    const QByteArray file = "6\r\n1 3\r\n0 2\r\n1 0\r\n1 1\r\n0 0\r\n1 2\r\n";
    struct Tick {
        QStringList calls;
        int gauge;
        QString task;
    };
    // Calls `tick` until `running` turns false, capped at 40 ticks so that a list that never ends
    // cannot hang the test. Before each tick the recorded line calls are cleared, so each record
    // holds only that tick's calls, the gauge value and the task label.
    auto record = [&](auto tick, QProgressBar* gauge, QLabel* task, auto running) {
        std::vector<Tick> ticks;
        while (running() && ticks.size() < 40) {
            lines().calls.clear();
            tick();
            ticks.push_back({lines().calls, gauge->value(), task->text()});
        }
        return ticks;
    };

    writeTask(QStringLiteral("mixed.tsk"), file);
    // Row 0 is mixed.tsk, the only file left in the folder after SetUp.
    Form1->FileListBox1->setCurrentRow(0);
    Form1->OpenTaskList2Click();
    ASSERT_EQ(Form1->TaskCount(), 6);
    Form1->Image2Click();
    const auto camera = record([] { Form1->Timer2Timer(); }, Form1->Gauge1, Form1->Label1,
                               [] { return Form1->TaskListRunning(); });

    add(QStringLiteral("mixed.tsk"), at(19, 0, 0));
    runPlan(at(20, 0, 0));
    // One start tick, so the plan's list is already running before its run ticks are recorded,
    // just as camera control's list is running after `Image2Click`.
    Form6->Timer2Timer();
    ASSERT_TRUE(Form6->ScheduleListRunning());
    const auto plan = record([] { Form6->Timer3Timer(); }, Form6->Gauge1, Form6->Label2,
                             [] { return Form6->ScheduleListRunning(); });
    // More than ten ticks, so the comparison that follows cannot pass vacuously on two empty or
    // tiny records.
    ASSERT_GT(camera.size(), 10u);
    EXPECT_EQ(plan.size(), camera.size());
    // Bounded by the shorter record, so a length mismatch, which is already reported above, cannot
    // index past the end.
    for (std::size_t i = 0; i < std::min(plan.size(), camera.size()); ++i) {
        EXPECT_EQ(plan[i].calls, camera[i].calls) << i;
        EXPECT_EQ(plan[i].gauge, camera[i].gauge) << i;
        EXPECT_EQ(plan[i].task, camera[i].task) << i;
    }
}

TEST_F(Plan, StoppingTheListCountsItDoneStoppingThePlanDoesNot)
{
    writeTask(QStringLiteral("long.tsk"), "1\r\n1 10\r\n");
    add(QStringLiteral("long.tsk"), at(19, 0, 0));
    add(QStringLiteral("long.tsk"), at(19, 0, 0));
    runPlan(at(20, 0, 0));
    EXPECT_EQ(seconds(2), "1HH");

    // Stops only the running list: the lines drop, entry 1 counts as done, and the plan keeps
    // running.
    Form6->Image1Click();
    EXPECT_FALSE(lines().serialHigh());
    EXPECT_FALSE(Form6->ScheduleListRunning());
    EXPECT_EQ(ticks(), "x-");
    EXPECT_EQ(Form6->Label2->text(), " -");
    EXPECT_TRUE(Form6->Image1->isHidden());
    EXPECT_EQ(Form6->Gauge1->value(), 0);
    EXPECT_TRUE(Form6->ScheduleRunning);

    // Entry 2 is still overdue, so the very next second starts it.
    EXPECT_EQ(seconds(2), "2HH");
    // Stopping the whole plan drops the lines as well, but leaves the interrupted entry 2 not
    // done.
    Form1->Image7Click();
    EXPECT_FALSE(lines().serialHigh());
    EXPECT_FALSE(Form6->ScheduleRunning);
    EXPECT_FALSE(Form6->ScheduleListRunning());
    EXPECT_FALSE(Form6->ScheduleEntryDone[2]);
    EXPECT_EQ(ticks(), "x-");
    EXPECT_FALSE(Form6->Animate1->running());
    EXPECT_FALSE(Form1->Image4->isHidden());
    EXPECT_TRUE(Form1->Image7->isHidden());
    EXPECT_EQ(Form6->Gauge1->value(), 0);
    EXPECT_EQ(activeLineRuns(), 0);
    EXPECT_EQ(seconds(2), "..");

    // Run again: the overdue entry that was stopped starts at the next tick.
    Form1->Image4Click();
    EXPECT_EQ(second(), "2H");
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(Plan, EraseStopsTheListAtOnceAndTheEmptyPlanKeepsRunning)
{
    // Erasing an empty plan only warns.
    Form1->Image12Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"No lists in the plan or schedule"});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    scriptedUi().clear();

    writeTask(QStringLiteral("long.tsk"), "1\r\n1 10\r\n");
    add(QStringLiteral("long.tsk"), at(19, 0, 0));
    runPlan(at(20, 0, 0));
    EXPECT_EQ(seconds(2), "1HH");

    const QString question = QStringLiteral("Are you sure you want to erase all scheduled tasks. This will also "
                                            "stop currently running tasks and erase the plan!");
    // Answering No to the confirmation leaves the running list, its raised line and the plan as
    // they were.
    scriptedUi().answers.push_back(MsgNo);
    Form1->Image12Click();
    EXPECT_TRUE(lines().serialHigh());
    EXPECT_EQ(Form1->PlanCount(), 1);
    ASSERT_EQ(scriptedUi().texts(), QStringList{question});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgYes | MsgNo);

    // This erase goes through: the list stops at once, while the schedule itself stays running.
    Form1->Image12Click();
    EXPECT_FALSE(lines().serialHigh()) << "the lines drop at the erase";
    EXPECT_FALSE(Form6->ScheduleListRunning());
    EXPECT_TRUE(Form6->ScheduleRunning);
    EXPECT_EQ(Form1->PlanCount(), 0);
    EXPECT_EQ(Form1->ListBox2->count(), 0);
    EXPECT_EQ(Form6->CheckListBox1->count(), 0);
    EXPECT_EQ(Form6->ScheduleEntryCount, 0);
    EXPECT_FALSE(Form6->ScheduleEntryDone[1]);
    EXPECT_EQ(Form6->Label2->text(), " -");
    EXPECT_TRUE(Form6->Image1->isHidden());
    EXPECT_EQ(Form6->Gauge1->value(), 0);
    // The schedule file is kept, but it is emptied to zero bytes.
    EXPECT_TRUE(QFileInfo(TForm6::scheduleFilePath()).exists());
    EXPECT_EQ(QFileInfo(TForm6::scheduleFilePath()).size(), 0);

    // The plan runs on the empty file.
    Form6->Timer1Timer();
    EXPECT_EQ(seconds(3), "...");
    // Only the two messages from the erase clicks; idle seconds on an empty file add none.
    EXPECT_EQ(scriptedUi().messages.size(), 2u);
    EXPECT_TRUE(Form6->ScheduleRunning);
    EXPECT_EQ(activeLineRuns(), 1);
}

TEST_F(Plan, DueEntryWhoseTaskListCannotBeReadIsPassedWithoutSwitchingTheLines)
{
    writeTask(QStringLiteral("a.tsk"), "1\r\n1 2\r\n");
    writeTask(QStringLiteral("gone.tsk"), "1\r\n1 5\r\n");
    writeTask(QStringLiteral("bad.tsk"), "1\r\n7 5\r\n");
    writeTask(QStringLiteral("c.tsk"), "1\r\n0 1\r\n");
    for (const char* name : {"a.tsk", "gone.tsk", "bad.tsk", "c.tsk"})
        add(QString::fromLatin1(name), at(19, 0, 0));
    // gone.tsk is deleted after it was added, so its entry points at a missing file. bad.tsk holds
    // a state of 7 and cannot be read either.
    QFile::remove(Form1->taskFolder() + QStringLiteral("gone.tsk"));
    runPlan(at(20, 0, 0));

    // a.tsk runs through its four seconds as usual.
    EXPECT_EQ(seconds(4), "1HHLE");
    lines().calls.clear();
    // Each unreadable entry takes one second and raises one error. It starts no list and makes no
    // line calls, and it still counts as done.
    EXPECT_EQ(seconds(2), "!!") << "the previous list is not run again";
    EXPECT_TRUE(lines().calls.isEmpty()) << lines().calls.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(scriptedUi().texts(), (QStringList{"Error opening file.", "Error opening file."}));
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(ticks(), "xxx-");
    EXPECT_TRUE(Form6->Image1->isHidden());
    // c.tsk, a single low second: it starts, stays low for one tick, ends, and then the plan goes
    // idle.
    EXPECT_EQ(seconds(4), "4LLE.");
    EXPECT_EQ(ticks(), "xxxx");
    EXPECT_EQ(scriptedUi().messages.size(), 2u);
}

TEST_F(Plan, MissingScheduleFileStopsThePlan)
{
    writeTask(QStringLiteral("a.tsk"), "1\r\n1 2\r\n");
    add(QStringLiteral("a.tsk"), at(23, 0, 0));
    runPlan(at(20, 0, 0));
    // Deleting the file while the plan waits, then reloading, makes the reload stop the plan.
    QFile::remove(TForm6::scheduleFilePath());
    Form6->Timer1Timer();
    EXPECT_EQ(scriptedUi().texts(),
              QStringList{"File Schedule.txt not found! Add some tasks list to the plan and run schedule once again."});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    EXPECT_FALSE(Form6->ScheduleRunning);
    EXPECT_FALSE(Form6->Visible());
    EXPECT_FALSE(Form1->Image7->isHidden()) << "the stop icon stays until it is clicked";
    EXPECT_TRUE(Form1->Image4->isHidden());
    EXPECT_EQ(activeLineRuns(), 0);
    // Past the entry's due time, yet nothing starts because the plan has stopped.
    clock_.set(at(23, 30, 0));
    EXPECT_EQ(second(), ".");
    Form1->Image7Click();
    EXPECT_FALSE(Form1->Image4->isHidden());
    EXPECT_EQ(activeLineRuns(), 0);
}

TEST_F(Plan, ClosingCameraControlWhileThePlanWaitsKeepsThePort)
{
    Form38->Show();  // the program goes on
    // A different port row from the one chosen in SetUp.
    chooseSerialRow(1);
    Form1->Show();
    writeTask(QStringLiteral("a.tsk"), "1\r\n1 2\r\n");
    add(QStringLiteral("a.tsk"), at(21, 0, 0));
    runPlan(at(20, 59, 0));
    // Camera control is closed while the plan only waits; the schedule window is hidden along with
    // it.
    Form1->close();
    EXPECT_FALSE(Form6->Visible());
    EXPECT_TRUE(Form1->PortHandle.isOpen()) << "the waiting plan keeps its port";
    EXPECT_EQ(seconds(3), "...");
    clock_.set(at(21, 0, 0));
    // The entry runs at its time even though camera control is closed.
    EXPECT_EQ(seconds(4), "1HHLE");
    EXPECT_EQ(lines().openPort, 2);
    EXPECT_TRUE(Form1->PortHandle.isOpen());

    // Stopping the plan gives the port up, as the closed window asked.
    const int closes = lines().closes;
    Form1->Image7Click();
    EXPECT_FALSE(Form1->PortHandle.isOpen());
    EXPECT_EQ(lines().closes, closes + 1);
}

TEST_F(Plan, DateAndTimeOfNowComeFromOneReading)
{
    writeTask(QStringLiteral("a.tsk"), "1\r\n1 2\r\n");
    // One entry is due at the first midnight after the plan starts, the other at 23:59:59; the
    // plan runs an hour earlier.
    add(QStringLiteral("a.tsk"), at(0, 0, 0, 0, QDate(2024, 8, 2)));
    add(QStringLiteral("a.tsk"), at(23, 59, 59));
    runPlan(at(23, 0, 0));
    // Each reading moves the clock on by a millisecond, across midnight between two readings.
    SteppingClock stepping(at(23, 59, 59, 999));
    const Clock* fixed = setClock(&stepping);
    Form6->Timer2Timer();
    setClock(fixed);
    EXPECT_TRUE(Form6->ScheduleListRunning());
    EXPECT_EQ(Form6->ScheduleCurrentEntry, 2);
}

TEST_F(Plan, PlanBandRefusesWhatItCannotDo)
{
    // Run and refresh with an empty plan, then add with no file selected; each call only warns.
    Form1->Image4Click();
    Form1->Image10Click();
    Form1->FileListBox1->setCurrentRow(-1);
    Form1->Image3Click();
    EXPECT_EQ(scriptedUi().texts(), (QStringList{"No lists in the plan!", "No lists in the plan", "No item selected!"}));
    for (const auto& m : scriptedUi().messages) EXPECT_EQ(m.icon, MsgIcon::Warning);
    EXPECT_FALSE(Form6->ScheduleRunning);
    EXPECT_EQ(Form1->PlanCount(), 0);
    scriptedUi().clear();

    // Refresh writes the file again.
    writeTask(QStringLiteral("a.tsk"), "1\r\n1 2\r\n");
    add(QStringLiteral("a.tsk"), at(21, 0, 0));
    Form1->Image10Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Shedule refreshed"});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Information);
    // Refresh rewrites the file with exactly the bytes that `scheduleFileBytes` makes from the
    // plan.
    EXPECT_EQ(test::fileBytes(TForm6::scheduleFilePath()), scheduleFileBytes(Form1->Plan));

    // Running twice runs once.
    Form1->Image4Click();
    Form1->Image4Click();
    EXPECT_EQ(activeLineRuns(), 1);
    EXPECT_EQ(scriptedUi().messages.size(), 1u);

    // The plan holds 1000 lists.
    while (Form1->PlanCount() < MaxPlanEntries) Form1->Image3Click();
    EXPECT_EQ(scriptedUi().messages.size(), 1u);
    Form1->Image3Click();
    EXPECT_EQ(Form1->PlanCount(), MaxPlanEntries);
    EXPECT_EQ(Form1->ListBox2->count(), MaxPlanEntries);
    EXPECT_EQ(scriptedUi().texts().last(), "The plan is full (1000 lists).");
}

TEST_F(Plan, UnreadableScheduleLinesKeepTheirPlaceAndAreReportedOnce)
{
    writeTask(QStringLiteral("a.tsk"), "1\r\n1 2\r\n");
    add(QStringLiteral("a.tsk"), at(19, 0, 0));
    runPlan(at(20, 0, 0));
    const QString a = Form1->taskFolder() + QStringLiteral("a.tsk");
    // `scheduleLine` ends its line in CR LF; `chopped(2)` removes that ending so the file can use
    // LF line ends throughout.
    const QByteArray good = scheduleLine({dateTimeValue(QDate(2024, 8, 1), QTime(19, 0)), a});
    // Edited by hand while the plan waits; LF line ends.
    test::writeBytes(TForm6::scheduleFilePath(), "D 1E+0300 " + a.toUtf8() + "\ngarbage\n" + good.chopped(2) + "\n");
    Form6->Timer1Timer();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Schedule.txt: line 1 cannot be read and is skipped.\n"
                                                "Schedule.txt: line 2 cannot be read and is skipped."});
    // Unreadable lines stay as entries in their own places, shown with their raw text, so the
    // numbering of the lines matches the file.
    EXPECT_EQ(Form6->ScheduleEntryCount, 3);
    ASSERT_EQ(Form6->CheckListBox1->count(), 3);
    EXPECT_EQ(Form6->CheckListBox1->item(1)->text(), "garbage");
    // A reload of the same file raises no second warning.
    Form6->Timer1Timer();
    EXPECT_EQ(scriptedUi().messages.size(), 1u) << "nothing new";
    // Only the readable third line runs.
    EXPECT_EQ(seconds(5), "3HHLE.");
    EXPECT_EQ(ticks(), "--x");

    // A new bad line is reported, the known ones are not.
    test::writeBytes(TForm6::scheduleFilePath(), "D 1E+0300 " + a.toUtf8() + "\ngarbage\n" + good + "more\r\n");
    Form6->Timer1Timer();
    EXPECT_EQ(scriptedUi().texts().last(), "Schedule.txt: line 4 cannot be read and is skipped.");
    EXPECT_EQ(ticks(), "--x-");

    // A longer file is read to line 1000, with one warning.
    QByteArray many;
    // 1001 copies of the valid line.
    for (int i = 0; i < 1001; ++i) many += good;
    test::writeBytes(TForm6::scheduleFilePath(), many);
    scriptedUi().clear();
    Form6->Timer1Timer();
    // Two reloads of the same long file raise only one warning.
    Form6->Timer1Timer();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Schedule.txt: only the first 1000 lines are read."});
    EXPECT_EQ(Form6->ScheduleEntryCount, MaxPlanEntries);

    // A file of 10 bytes or less holds no entries.
    test::writeBytes(TForm6::scheduleFilePath(), "D 1 /abc\r\n");
    Form6->Timer1Timer();
    EXPECT_EQ(Form6->ScheduleEntryCount, 0);
    EXPECT_EQ(Form6->CheckListBox1->count(), 0);
}

TEST_F(Plan, ScheduleWindowShowsTheTimeAndUnticksItsMenuItemWhenClosed)
{
    clock_.set(at(22, 15, 7));
    // The clock label shows the time and date of the clock reading.
    Form6->Timer4Timer();
    EXPECT_EQ(Form6->Label1->text(),
              timeText(QTime(22, 15, 7)) + QStringLiteral("  (") + dateText(QDate(2024, 8, 1)) + QLatin1Char(')'));

    // The menu item shows the window and ticks itself. Closing the window unticks it, and two more
    // clicks leave it hidden and unticked again.
    Form1->Schedule1Click();
    EXPECT_TRUE(Form6->Visible());
    EXPECT_TRUE(Form1->Schedule1->isChecked());
    Form6->close();
    EXPECT_FALSE(Form6->Visible());
    EXPECT_FALSE(Form1->Schedule1->isChecked());
    Form1->Schedule1Click();
    Form1->Schedule1Click();
    EXPECT_FALSE(Form6->Visible());
    EXPECT_FALSE(Form1->Schedule1->isChecked());
}
