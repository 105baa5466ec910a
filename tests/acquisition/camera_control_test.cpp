// Camera control: single exposures, mirror lock-up, the task list and its runner (line state per
// second, from the recording lines and direct timer ticks), task list files and the summary.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "acquisition/windows/control_widgets.h"
#include "acquisition_fixture.h"
#include "frame/forms.h"
#include "support/reference.h"

using namespace orv;
using orv::test::scriptedUi;

namespace {

// Kind and seconds as read back from Form1->Tasks; the tests write kind 1 for a capture and 0 for
// a wait, so {1, 5} is listed as "Capture 5 seconds".
struct Task {
    int kind;
    int seconds;
};

QStringList rows()
{
    QStringList r;
    for (int i = 0; i < Form1->ListBox1->count(); ++i) r << Form1->ListBox1->item(i)->text();
    return r;
}

std::vector<Task> tasks()
{
    std::vector<Task> t;
    // The task list counts from 1, so the indices run from 1 to TaskCount().
    for (int i = 1; i <= Form1->TaskCount(); ++i) t.push_back({Form1->Tasks.kind(i), Form1->Tasks.seconds(i)});
    return t;
}

// operator== and PrintTo let EXPECT_EQ compare vectors of Task and print them when a comparison
// fails.
bool operator==(const Task& a, const Task& b) { return a.kind == b.kind && a.seconds == b.seconds; }

void PrintTo(const Task& t, std::ostream* os) { *os << "{" << t.kind << ", " << t.seconds << "}"; }

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as no bytes, so the byte comparison fails instead of the
    // test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT inside a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class CameraControl : public orv::test::AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        // A serial port is open, so the recording lines show what the camera sees.
        chooseSerialRow(0);
        // The handler is called directly because chooseSerialRow blocks signals; after it runs,
        // the recording lines show what the camera sees.
        Form13->ComboBox1Change();
        // Calls recorded while the port was opened are dropped, so each trace starts empty.
        lines().calls.clear();
        // The task folder is emptied so that the file-list tests see only the files they write.
        for (const QString& f : QDir(Form1->taskFolder()).entryList(QDir::Files))
            QFile::remove(Form1->taskFolder() + f);
        Form1->refreshTaskFiles();
        // The series window starts at one repeat with CheckBox1 off, the state the series tests
        // change from.
        Form33->SpinEdit1->setValue(1);
        Form33->CheckBox1->setChecked(false);
        Form33->Hide();
    }

    void add(std::initializer_list<Task> list)
    {
        for (const Task& t : list) {
            // Any kind other than TaskCapture is added as a wait through SpinEdit2.
            if (t.kind == TaskCapture) {
                Form1->SpinEdit3->setValue(t.seconds);
                Form1->AddCapture1Click();
            } else {
                Form1->SpinEdit2->setValue(t.seconds);
                Form1->Addinterval1Click();
            }
        }
    }

    // Runs the task runner tick by tick: 'H' (lines raised) or 'L' (dropped) after each tick,
    // and 'E' for the tick that ends the run.
    QString run(int maxTicks = 100)
    {
        // Image2Click starts the runner; the fixture stopped the timers, so the loop calls
        // Timer2Timer itself, one call per second.
        Form1->Image2Click();
        QString trace;
        for (int tick = 0; tick < maxTicks && Form1->TaskListRunning(); ++tick) {
            const std::size_t before = scriptedUi().messages.size();
            Form1->Timer2Timer();
            if (!Form1->TaskListRunning()) {
                // The tick that ends the run must post exactly one message, and it must leave the
                // lines down.
                EXPECT_EQ(scriptedUi().messages.size(), before + 1);
                EXPECT_EQ(scriptedUi().messages.back().text, "Scheduled tasks finished");
                EXPECT_FALSE(lines().serialHigh());
                trace += 'E';
            } else {
                trace += lines().serialHigh() ? 'H' : 'L';
            }
        }
        return trace;
    }
};

TEST_F(CameraControl, TaskListsHoldEachLineStateForTheirSeconds)
{
    const struct {
        const char* name;
        std::initializer_list<Task> list;
        int startRow;  // "Start from selected task" with this row selected; −1 off
        const char* trace;
    } cases[] = {
        {"capture then wait", {{1, 5}, {0, 3}}, -1, "HHHHHLLLLE"},
        {"zero-second first task passes within the first tick", {{1, 0}, {1, 2}}, -1, "HHLE"},
        {"zero-second middle task holds one tick", {{1, 2}, {0, 0}, {1, 1}}, -1, "HHLHLE"},
        {"wait first", {{0, 2}, {1, 1}}, -1, "LLHLE"},
        {"from the selected third task", {{1, 4}, {1, 4}, {0, 1}, {1, 2}}, 2, "LHHLE"},
    };
    for (const auto& c : cases) {
        Form1->Tasks.clear();
        Form1->ListBox1->clear();
        add(c.list);
        Form1->CheckBox1->setChecked(c.startRow >= 0);
        if (c.startRow >= 0) Form1->ListBox1->setCurrentRow(c.startRow);
        scriptedUi().clear();
        // c.name is printed on failure so the failing case can be told apart from the others.
        EXPECT_EQ(run(), QLatin1String(c.trace)) << c.name;
    }
}

TEST_F(CameraControl, RunnerShowsTaskProgressAndEndsWithTheMessage)
{
    add({{1, 5}, {0, 3}});
    // Label6 adds up the capture seconds (5) and Label7 all the seconds (5 + 3 = 8).
    EXPECT_EQ(Form1->Label6->text(), "5 sec.");
    EXPECT_EQ(Form1->Label7->text(), "8 sec.");
    Form1->Image2Click();
    EXPECT_TRUE(Form1->Image2->isHidden());
    EXPECT_FALSE(Form1->Image5->isHidden());

    // The 5-second capture fills the gauge in steps of 20 over six ticks; the 3-second wait
    // restarts it at 33, 67, 100, and the seconds left count down with it.
    const int gauges[] = {0, 20, 40, 60, 80, 100, 33, 67, 100};
    const int left[] = {5, 4, 3, 2, 1, 0, 2, 1, 0};
    for (int tick = 0; tick < 9; ++tick) {
        Form1->Timer2Timer();
        EXPECT_EQ(Form1->Gauge1->value(), gauges[tick]) << tick;
        EXPECT_EQ(Form1->Label8->text(), QStringLiteral("%1 sec.").arg(left[tick])) << tick;
        if (tick == 0) {
            EXPECT_EQ(Form1->Label1->text(), "Capture 5 seconds");
            // At the start no row is selected; from the second task on, the current row follows
            // the running task.
            EXPECT_EQ(Form1->ListBox1->currentRow(), -1) << "the first task's row is not selected";
        }
        if (tick == 5) {
            EXPECT_EQ(Form1->Label1->text(), "Wait 3 seconds");
            EXPECT_EQ(Form1->ListBox1->currentRow(), 1);
        }
    }
    EXPECT_TRUE(Form1->ListBox1->selectedItems().isEmpty()) << "the last row is deselected";
    EXPECT_TRUE(Form1->TaskListRunning());
    // One more tick ends the run: ten ticks in all for the 8 seconds of tasks.
    Form1->Timer2Timer();
    EXPECT_FALSE(Form1->TaskListRunning());
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Scheduled tasks finished"});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(Form1->Label1->text(), " -");
    // The labels fall back to " n/a" and " -", each with its leading space.
    for (QLabel* l : {Form1->Label6, Form1->Label7, Form1->Label8}) EXPECT_EQ(l->text(), " n/a");
    EXPECT_EQ(Form1->Gauge1->value(), 0);
    EXPECT_FALSE(Form1->Image2->isHidden());
    EXPECT_TRUE(Form1->Image5->isHidden());
    EXPECT_EQ(activeLineRuns(), 0);
}

TEST_F(CameraControl, StoppingTheRunDropsTheLines)
{
    add({{1, 10}});
    Form1->Image2Click();
    Form1->Timer2Timer();
    ASSERT_TRUE(lines().serialHigh());
    // Stopping posts no message, unlike the natural end, and Label7 keeps the list's total.
    Form1->Image5Click();
    EXPECT_FALSE(Form1->TaskListRunning());
    EXPECT_FALSE(lines().serialHigh());
    EXPECT_EQ(Form1->Label1->text(), " -");
    EXPECT_EQ(Form1->Label8->text(), " n/a");
    EXPECT_EQ(Form1->Label7->text(), "10 sec.");
    // Ticks after a stop leave the lines down.
    Form1->Timer2Timer();
    EXPECT_FALSE(lines().serialHigh());
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(CameraControl, EmptyListIsNotRun)
{
    Form1->Image2Click();
    // With no tasks, starting only warns; the runner does not start.
    EXPECT_EQ(scriptedUi().texts(), QStringList{"No tasks scheduled!"});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(Form1->TaskListRunning());
}

TEST_F(CameraControl, SingleExposureHoldsTheLinesOneTickLongerThanItsSeconds)
{
    const struct {
        int seconds;
        const char* trace;
        std::vector<int> progress;
    } cases[] = {
        {3, "HHHL", {100, 67, 33, 0}},
        {0, "L", {0}},
    };
    for (const auto& c : cases) {
        Form1->SpinEdit1->setValue(c.seconds);
        Form1->Image1Click();
        EXPECT_TRUE(lines().serialHigh());
        EXPECT_TRUE(Form1->Image1->isHidden());
        EXPECT_FALSE(Form1->Image6->isHidden());
        QString trace;
        std::vector<int> progress;
        // The 20-tick cap ends the loop if the exposure never stops.
        while (Form1->ExposureRunning && trace.size() < 20) {
            Form1->Timer1Timer();
            trace += lines().serialHigh() ? 'H' : 'L';
            progress.push_back(Form1->ProgressBar1->value());
        }
        EXPECT_EQ(trace, QLatin1String(c.trace)) << c.seconds;
        EXPECT_EQ(progress, c.progress) << c.seconds;
        EXPECT_FALSE(Form1->Image1->isHidden());
        EXPECT_TRUE(Form1->Image6->isHidden());
    }
    // The stop icon ends an exposure at once.
    Form1->SpinEdit1->setValue(100);
    Form1->Image1Click();
    Form1->Timer1Timer();
    Form1->Image6Click();
    EXPECT_FALSE(lines().serialHigh());
    EXPECT_FALSE(Form1->ExposureRunning);
    EXPECT_EQ(Form1->ProgressBar1->value(), 0);
    EXPECT_EQ(activeLineRuns(), 0);
}

TEST_F(CameraControl, StatusLedFollowsTheSerialLines)
{
    Form1->SpinEdit1->setValue(1);
    Form1->Image1Click();
    // Timer3 reads the serial lines into the LED, so each change only shows after its tick.
    Form1->Timer3Timer();
    EXPECT_TRUE(Form1->DsLed1->isOn());
    Form1->Image6Click();
    Form1->Timer3Timer();
    EXPECT_FALSE(Form1->DsLed1->isOn());
}

TEST_F(CameraControl, MirrorLockUpAndSeriesAppendTheirTasks)
{
    // A lock-up value v adds a 1-second lock-up and a wait of v − 1 seconds: 5 gives 4, and 0
    // gives 0 rather than −1.
    Form1->SpinEdit4->setValue(5);
    Form1->Image14Click();
    Form1->SpinEdit4->setValue(0);
    Form1->Image14Click();
    EXPECT_EQ(rows(), (QStringList{"1)  Mirror lock-up 1 seconds", "2)  Wait 4 seconds",
                                   "3)  Mirror lock-up 1 seconds", "4)  Wait 0 seconds"}));
    // The lock-up is stored with kind 1, the kind of a capture.
    EXPECT_EQ(tasks(), (std::vector<Task>{{1, 1}, {0, 4}, {1, 1}, {0, 0}}));

    Form1->Tasks.clear();
    Form1->ListBox1->clear();
    Form1->SpinEdit4->setValue(3);
    Form1->SpinEdit3->setValue(30);
    Form1->SpinEdit2->setValue(10);
    Form33->SpinEdit1->setValue(3);
    // Each of the 3 repeats here is the lock-up pair (3 gives 1 s and 2 s), the 30-second capture
    // and the 10-second wait: 12 tasks.
    Form33->CheckBox1->setChecked(true);
    Form33->Show();
    Form33->Button1Click();
    // A series that fits closes the series window.
    EXPECT_FALSE(Form33->Visible());
    std::vector<Task> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {{1, 1}, {0, 2}, {1, 30}, {0, 10}});
    EXPECT_EQ(tasks(), expected);
    EXPECT_EQ(rows().size(), 12);
    EXPECT_EQ(rows()[11], "12)  Wait 10 seconds");
    // 93 = 3 × (1 + 30) capture seconds; 129 = 3 × (1 + 2 + 30 + 10) seconds in all.
    EXPECT_EQ(Form1->Label6->text(), "93 sec.");
    EXPECT_EQ(Form1->Label7->text(), "129 sec.");
}

TEST_F(CameraControl, RemovedRowsKeepTheirNumbersAndClearAsks)
{
    add({{1, 1}, {0, 2}, {1, 3}});
    // With row 1 selected, AddSeries1Click removes that task, and the rows left keep their numbers
    // 1) and 3).
    Form1->ListBox1->setCurrentRow(1);
    Form1->AddSeries1Click();
    EXPECT_EQ(rows(), (QStringList{"1)  Capture 1 seconds", "3)  Capture 3 seconds"}));
    EXPECT_EQ(tasks(), (std::vector<Task>{{1, 1}, {1, 3}}));
    // 1 + 3 = 4 seconds remain.
    EXPECT_EQ(Form1->Label7->text(), "4 sec.");

    // Nothing selected: nothing removed.
    Form1->ListBox1->setCurrentRow(-1);
    Form1->ListBox1->clearSelection();
    Form1->AddSeries1Click();
    EXPECT_EQ(Form1->TaskCount(), 2);

    // The queued No answers the first question; the second call, with no answer queued, clears the
    // list.
    scriptedUi().answers.push_back(MsgNo);
    Form1->ClearList1Click();
    EXPECT_EQ(Form1->TaskCount(), 2);
    Form1->ClearList1Click();
    EXPECT_EQ(scriptedUi().texts(), (QStringList{"Do you want to clear tasks list?", "Do you want to clear tasks list?"}));
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgYes | MsgNo);
    EXPECT_EQ(Form1->TaskCount(), 0);
    EXPECT_EQ(Form1->ListBox1->count(), 0);
    EXPECT_EQ(Form1->Label7->text(), "0 sec.");
}

TEST_F(CameraControl, TaskListHoldsAtMostAThousandTasks)
{
    // The 999 tasks are appended directly, with matching rows, so the list and the tasks agree.
    for (int i = 0; i < 999; ++i) ASSERT_TRUE(Form1->Tasks.append(TaskWait, 1));
    for (int i = 0; i < 999; ++i) Form1->ListBox1->addItem(QStringLiteral("row"));

    // Only one place is left, so the lock-up pair is refused with a warning and adds nothing.
    Form1->Image14Click();  // needs two places
    EXPECT_EQ(Form1->TaskCount(), 999);
    EXPECT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);

    // A capture fills the last place, making 1000; a wait after it is refused with a second
    // warning.
    Form1->AddCapture1Click();
    EXPECT_EQ(Form1->TaskCount(), 1000);
    EXPECT_EQ(Form1->ListBox1->count(), 1000);
    Form1->Addinterval1Click();
    EXPECT_EQ(Form1->TaskCount(), 1000);
    EXPECT_EQ(scriptedUi().messages.size(), 2u);

    // A series that does not fit adds nothing and leaves its window open.
    Form1->Tasks.clear();
    Form1->ListBox1->clear();
    add({{1, 1}});
    // 500 repeats on top of the 1 task cannot fit in 1000, so nothing is added and the window
    // stays open; 65000 repeats add nothing either.
    Form33->SpinEdit1->setValue(500);
    Form33->Show();
    Form33->Button1Click();
    EXPECT_EQ(Form1->TaskCount(), 1);
    EXPECT_TRUE(Form33->Visible());
    EXPECT_EQ(scriptedUi().messages.size(), 3u);
    Form33->SpinEdit1->setValue(65000);
    Form33->Button1Click();
    EXPECT_EQ(Form1->TaskCount(), 1);
}

TEST_F(CameraControl, TotalsAreSixtyFourBit)
{
    // Even i gives a capture and odd i a wait, each of MaxTaskSeconds, so the totals pass 32 bits:
    // 1000 × 10⁹ = 10¹² seconds in all, and 500 × 10⁹ for the captures.
    for (int i = 0; i < 1000; ++i) Form1->Tasks.append(i % 2 ? TaskWait : TaskCapture, MaxTaskSeconds);
    Form1->UpdateTaskTotals();
    EXPECT_EQ(Form1->Label7->text(), "1000000000000 sec.");
    EXPECT_EQ(Form1->Label6->text(), "500000000000 sec.");
    // 10¹² s = 11574074 days (999999993600 s) plus 6400 s, which is 1h 46m 40s.
    EXPECT_EQ(durationSummary(Form1->Tasks.totalSeconds()), " 11574074d 1h 46m 40s ");
}

TEST_F(CameraControl, SavedTaskListHasItsExactBytesAndReadsBack)
{
    add({{1, 5}, {0, 3}});
    Form1->SpinEdit4->setValue(1);
    // A lock-up value of 1 adds {1, 1} and {0, 0}.
    Form1->Image14Click();
    const QString path = Form1->taskFolder() + QStringLiteral("night.tsk");
    // The answer has no suffix; the dialog's default suffix "tsk" turns it into night.tsk.
    scriptedUi().saveAnswers.push_back(Form1->taskFolder() + QStringLiteral("night"));
    Form1->Savetasklist1Click();
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    EXPECT_EQ(scriptedUi().fileDialogs[0].directory, Form1->taskFolder());
    EXPECT_EQ(scriptedUi().fileDialogs[0].filters, QStringList{"Tasks list (*.tsk)"});
    EXPECT_EQ(scriptedUi().fileDialogs[0].defaultSuffix, "tsk");
    // The layout is the count on its own line, then one "kind seconds" line per task, each ending
    // in CR LF.
    EXPECT_EQ(readFile(path), QByteArray("4\r\n1 5\r\n0 3\r\n1 1\r\n0 0\r\n"));
    ASSERT_EQ(Form1->FileListBox1->count(), 1);
    EXPECT_EQ(Form1->FileListBox1->item(0)->text(), "night.tsk");

    // An independent reader agrees on the layout.
    const auto check = test::runReferenceCheck(QStringLiteral("task_list_check.py"), {path, "1:5,0:3,1:1,0:0"});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();

    // Replacing the file asks first; No keeps it.
    add({{0, 7}});
    scriptedUi().saveAnswers.push_back(path);
    // A file of that name already exists; answering No leaves its bytes as they were.
    scriptedUi().answers.push_back(MsgNo);
    Form1->Savetasklist1Click();
    EXPECT_EQ(readFile(path), QByteArray("4\r\n1 5\r\n0 3\r\n1 1\r\n0 0\r\n"));
    EXPECT_EQ(scriptedUi().messages.back().text, "night.tsk already exists.\nDo you want to replace it?");

    // Read back from the file list: the lock-up pair lists as a Capture and a Wait.
    Form1->Tasks.clear();
    Form1->ListBox1->clear();
    Form1->FileListBox1->setCurrentRow(0);
    // The lock-up pair was saved as "1 1" and "0 0", so it reads back as a Capture and a Wait; the
    // totals become 9 seconds in all and 6 of capture.
    Form1->OpenTaskList2Click();
    EXPECT_EQ(rows(), (QStringList{"1)  Capture 5 seconds", "2)  Wait 3 seconds", "3)  Capture 1 seconds",
                                   "4)  Wait 0 seconds"}));
    EXPECT_EQ(Form1->Label7->text(), "9 sec.");
    EXPECT_EQ(Form1->Label6->text(), "6 sec.");
}

TEST_F(CameraControl, TaskFilesWithLineFeedsOnlyAreRead)
{
    const QString path = Form1->taskFolder() + QStringLiteral("unix.tsk");
    // Line ends of LF alone are read without any message.
    writeFile(path, "2\n1 10\n0 20\n");
    scriptedUi().openAnswers.push_back(QStringList{path});
    Form1->OpenTaskList1Click();
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(tasks(), (std::vector<Task>{{1, 10}, {0, 20}}));
}

TEST_F(CameraControl, MalformedTaskFileKeepsTheCurrentList)
{
    // Each case breaks one rule: the count must be a number no larger than 1000 and matched by
    // that many lines, each line a kind of 0 or 1 with whole seconds from 0 up to 1000000000.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", ""},
        {"count not a number", "two\r\n1 5\r\n"},
        {"fewer lines than the count", "3\r\n1 5\r\n0 3\r\n"},
        {"seconds not a number", "1\r\n1 5x\r\n"},
        {"seconds missing", "1\r\n1\r\n"},
        {"unknown kind", "1\r\n2 5\r\n"},
        {"too many tasks", "1001\r\n"},
        {"negative count", "-1\r\n"},
        {"negative seconds", "1\r\n1 -5\r\n"},
        {"seconds beyond the range", "1\r\n0 1000000001\r\n"},
        {"count beyond 16 bits", "65537\r\n1 5\r\n"},
    };
    // The list set up here must survive every bad file unchanged.
    add({{1, 9}, {0, 8}});
    const QStringList before = rows();
    const QString path = Form1->taskFolder() + QStringLiteral("bad.tsk");
    for (const auto& c : cases) {
        writeFile(path, c.bytes);
        scriptedUi().clear();
        scriptedUi().openAnswers.push_back(QStringList{path});
        Form1->OpenTaskList1Click();
        // The ASSERT stops at the first case that posts no message or more than one, so
        // messages[0] below always exists.
        ASSERT_EQ(scriptedUi().messages.size(), 1u) << c.name;
        EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error) << c.name;
        EXPECT_TRUE(scriptedUi().messages[0].text.startsWith("bad.tsk is not a valid task list")) << c.name;
        EXPECT_EQ(rows(), before) << c.name;
        EXPECT_EQ(tasks(), (std::vector<Task>{{1, 9}, {0, 8}})) << c.name;
    }
}

TEST_F(CameraControl, OpeningFromTheFileListNeedsAnExistingFile)
{
    // With no row selected, opening reports an error.
    Form1->FileListBox1->setCurrentRow(-1);
    Form1->OpenTaskList2Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Error opening file."});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);

    const QString path = Form1->taskFolder() + QStringLiteral("gone.tsk");
    writeFile(path, "0\r\n");
    Form1->refreshTaskFiles();
    Form1->FileListBox1->setCurrentRow(0);
    // The row stays in the list after its file is removed, and opening it reports the same error.
    QFile::remove(path);
    scriptedUi().clear();
    Form1->OpenTaskList2Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Error opening file."});
}

TEST_F(CameraControl, FileListSummaryAddsUpTheSeconds)
{
    writeFile(Form1->taskFolder() + QStringLiteral("a.tsk"), "2\r\n1 86400\r\n0 3661\r\n");
    writeFile(Form1->taskFolder() + QStringLiteral("b.TSK"), "1\r\n1 3723\r\n");
    // c.txt is not listed and b.TSK is, so the extension is matched whatever its case: 2 rows.
    writeFile(Form1->taskFolder() + QStringLiteral("c.txt"), "1\r\n1 5\r\n");
    Form1->refreshTaskFiles();
    ASSERT_EQ(Form1->FileListBox1->count(), 2);
    Form1->FileListBox1->setCurrentRow(0);
    EXPECT_EQ(Form1->Label2->text(), "a.tsk");
    EXPECT_EQ(Form1->Label3->text(), "2");
    // 86400 + 3661 = 90061 s, which is 1d 1h 1m 1s; b.TSK's 3723 s below is 1h 2m 3s.
    EXPECT_EQ(Form1->Label4->text(), " 1d 1h 1m 1s ");
    Form1->FileListBox1->setCurrentRow(1);
    EXPECT_EQ(Form1->Label2->text(), "b.TSK");
    EXPECT_EQ(Form1->Label4->text(), " 0d 1h 2m 3s ");
    // Selecting a row only fills the summary labels; the task list stays empty.
    EXPECT_EQ(Form1->TaskCount(), 0) << "the summary loads nothing";

    // The summary formula against an independent one.
    QStringList pairs;
    // The values include 10¹², the same total as in the 64-bit totals test.
    for (const std::int64_t t : {0LL, 59LL, 3723LL, 90061LL, 86399LL, 1000000000000LL})
        pairs << QString::number(t) + QLatin1Char('=') + durationSummary(t);
    const auto check = test::runReferenceCheck(QStringLiteral("task_list_check.py"), QStringList{"--summary"} + pairs);
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
}
