/*
 * Runs a timed plan of task lists read from schedule/schedule.txt in the program folder.
 * FormCreate starts four timers. Timer1 rereads the file every 10 s into entries_ and the check
 * list, and reports each new problem once. Timer2 checks every second for the first unfinished
 * entry whose time has passed, loads its task list and starts ScheduleRunner. Timer3 ticks the
 * runner, and Timer4 shows the local time. entries_ and the list rows are indexed from 0, while
 * ScheduleEntryDone and ScheduleCurrentEntry count entries from 1.
 */
#include "acquisition/windows/schedule_window.h"

#include <QAction>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "acquisition/clock.h"
#include "acquisition/port_lines.h"
#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/control_widgets.h"
#include "core/file_io.h"
#include "frame/startup.h"

TForm6* Form6 = nullptr;

namespace {

// A schedule file of 1000 lines with long paths stays far below this.
constexpr qint64 maxScheduleFileBytes = qint64(1) << 26;

// The timer is returned unstarted; FormCreate starts all four together.
QTimer* timer(const char* name, int interval, QObject* owner)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(interval);
    return t;
}

// The row of an entry: its time and date in the system's formats and its full path; a line that
// cannot be read shows as it stands in the file.
QString entryRowText(const orv::ScheduleLine& line)
{
    if (!line.entry) return line.text;
    const QDateTime t = orv::dateTimeOfMs(*orv::dateTimeValueMs(line.entry->time));
    return orv::timeText(t.time()) + QStringLiteral(" / ") + orv::dateText(t.date()) + QLatin1Char(' ')
           + line.entry->path;
}

} // namespace

// The hooks switch both port lines together, show the current task's text, and set the gauge while
// ignoring the second value. The last hook hides the stop button, marks ScheduleCurrentEntry done
// and resets the task label and gauge.
TForm6::TForm6()
    : Form(6, QStringLiteral("Schedule"), FormKind::Tool),
      ScheduleRunner(orv::TaskRunner::Hooks{
          [](bool up) { SetLines(Form1->PortHandle, up, up); },
          [this](const QString& text) { Label2->setText(text); },
          nullptr,
          [this](int gauge, std::int64_t) { Gauge1->setValue(gauge); },
          [this] {
              Image1->setVisible(false);
              markEntryDone(ScheduleCurrentEntry);
              Label2->setText(QStringLiteral(" -"));
              Gauge1->setValue(0);
          }})
{
    setCentredOnDesktop(true);
    auto* caption = addControl<QLabel>("ScheduleCaption", QStringLiteral("Schedule"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    CheckListBox1 = addControl<QListWidget>("CheckListBox1");
    // The list is disabled so that the user cannot toggle its check marks; only markEntryDone and
    // refillList set them.
    CheckListBox1->setEnabled(false);

    QWidget* grid = new QWidget(body());
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(new QLabel(QStringLiteral("Local Time:"), grid), 0, 0);
    Label1 = new QLabel(grid);
    Label1->setObjectName(QStringLiteral("Label1"));
    gridLayout->addWidget(Label1, 0, 1);
    gridLayout->addWidget(new QLabel(QStringLiteral("Current task:"), grid), 1, 0);
    Label2 = new QLabel(QStringLiteral(" -"), grid);
    Label2->setObjectName(QStringLiteral("Label2"));
    gridLayout->addWidget(Label2, 1, 1);
    gridLayout->setColumnStretch(1, 1);
    bodyLayout()->addWidget(grid);

    Gauge1 = addControl<QProgressBar>("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);

    QWidget* row = addRow();
    // The busy animation sits in a rounded square.
    auto* square = new QFrame(row);
    square->setObjectName(QStringLiteral("AnimationFrame"));
    square->setStyleSheet(QStringLiteral("#AnimationFrame { border: 1px solid gray; border-radius: 6px; }"));
    auto* squareLayout = new QHBoxLayout(square);
    Animate1 = new orv::BusyIndicator(square);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    squareLayout->addWidget(Animate1);
    row->layout()->addWidget(square);
    Image1 = new orv::IconButton(QStringLiteral("Stop current task list"), row);
    Image1->setObjectName(QStringLiteral("Image1"));
    row->layout()->addWidget(Image1);
    onSignal(Image1, &QToolButton::clicked, [this] { Image1Click(); });

    // Timer1 fires every 10 s; the other three fire every second.
    Timer1 = timer("Timer1", 10000, this);
    Timer2 = timer("Timer2", 1000, this);
    Timer3 = timer("Timer3", 1000, this);
    Timer4 = timer("Timer4", 1000, this);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    onSignal(Timer2, &QTimer::timeout, [this] { Timer2Timer(); });
    onSignal(Timer3, &QTimer::timeout, [this] { Timer3Timer(); });
    onSignal(Timer4, &QTimer::timeout, [this] { Timer4Timer(); });
}

void TForm6::FormCreate()
{
    startupTick();
    // The stop button stays hidden until Timer2 starts an entry's list.
    Image1->loadIcon(Form1->ProgramFolder + QStringLiteral("img/stop.ico"));
    Image1->setVisible(false);
    for (QTimer* t : {Timer1, Timer2, Timer3, Timer4}) t->start();
}

QString TForm6::scheduleFilePath() { return Form1->ProgramFolder + QStringLiteral("schedule/schedule.txt"); }

// `i` counts from 1 and is not range-checked, so it must lie in 1..ScheduleEntryCount. An
// unreadable line yields the static empty string, whose reference stays valid after the call.
const QString& TForm6::ScheduleEntryPath(int i) const
{
    static const QString none;
    const auto& e = entries_[static_cast<std::size_t>(i - 1)].entry;
    return e ? e->path : none;
}

double TForm6::ScheduleEntryTime(int i) const
{
    const auto& e = entries_[static_cast<std::size_t>(i - 1)].entry;
    // An unreadable line has no time and yields NaN.
    return e ? e->time : std::nan("");
}

void TForm6::setScheduleRunning(bool running)
{
    // Setting the same state again does nothing, so each lineRunStarted is matched by exactly one
    // lineRunEnded.
    if (running == ScheduleRunning) return;
    ScheduleRunning = running;
    // The plan as a whole is one line run: the port stays open while it waits for an entry.
    if (running)
        orv::lineRunStarted();
    else
        orv::lineRunEnded();
}

void TForm6::refillList()
{
    CheckListBox1->clear();
    // List row i − 1 takes its check state from ScheduleEntryDone[i]; element 0 of that array is
    // never used.
    for (int i = 1; i <= ScheduleEntryCount; ++i) {
        auto* item = new QListWidgetItem(entryRowText(entries_[static_cast<std::size_t>(i - 1)]));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ScheduleEntryDone[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
        CheckListBox1->addItem(item);
    }
}

void TForm6::markEntryDone(int i)
{
    // The bound keeps `i` inside ScheduleEntryDone. When the list has fewer rows, only the flag is
    // set.
    if (i < 1 || i > orv::MaxPlanEntries) return;
    ScheduleEntryDone[static_cast<std::size_t>(i)] = true;
    if (QListWidgetItem* item = CheckListBox1->item(i - 1)) item->setCheckState(Qt::Checked);
}

void TForm6::clearEntries()
{
    ScheduleEntryDone.fill(false);
    ScheduleEntryCount = 0;
    entries_.clear();
    CheckListBox1->clear();
    // Resetting what was reported makes every problem of the next read show again.
    reportedBadLines_.clear();
    reportedTruncation_ = false;
    reportedReadError_.clear();
}

void TForm6::reportUnreadableLines(const orv::ScheduleRead& read)
{
    std::vector<std::pair<int, QString>> bad;
    // Line numbers count from 1. Each problem is kept as a number–text pair, so editing a bad
    // line's text makes it count as new.
    for (const int n : read.badLines()) bad.emplace_back(n, read.lines[static_cast<std::size_t>(n - 1)].text);
    QStringList news;
    for (const auto& b : bad)
        if (std::find(reportedBadLines_.begin(), reportedBadLines_.end(), b) == reportedBadLines_.end())
            news << QStringLiteral("Schedule.txt: line %1 cannot be read and is skipped.").arg(b.first);
    const bool newTruncation = read.truncated && !reportedTruncation_;
    if (newTruncation)
        news << QStringLiteral("Schedule.txt: only the first %1 lines are read.").arg(orv::MaxPlanEntries);
    // Remembered before the box is shown: another reload while it is open finds nothing new.
    reportedBadLines_ = std::move(bad);
    reportedTruncation_ = read.truncated;
    if (!news.isEmpty()) orv::messageDlg(news.join(QLatin1Char('\n')), orv::MsgIcon::Warning, orv::MsgOk);
}

void TForm6::Timer1Timer()
{
    // While ScheduleListRunning() holds, the file is not reread, so the entry list stays the same
    // under the running entry.
    if (!ScheduleRunning || ScheduleListRunning()) return;
    const QString path = scheduleFilePath();
    if (!QFileInfo::exists(path)) {
        setScheduleRunning(false);
        // A missing file stops the schedule and hides the window before the message is shown.
        Hide();
        orv::messageDlg(QStringLiteral("File Schedule.txt not found! Add some tasks list to the plan "
                                       "and run schedule once again."),
                        orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    QString why;
    const auto bytes = orv::readWholeFile(path, &why, maxScheduleFileBytes);
    // A failed read yields an empty ScheduleRead, which empties both entries_ and the list.
    const orv::ScheduleRead read = bytes ? orv::parseScheduleFile(*bytes) : orv::ScheduleRead{};
    entries_ = read.lines;
    ScheduleEntryCount = static_cast<int>(entries_.size());
    refillList();
    if (!bytes) {
        // A schedule file that cannot be read (not a regular file, too large) holds no entries;
        // the reason is shown once.
        reportedBadLines_.clear();
        reportedTruncation_ = false;
        // The same reason as last time stays silent, so a failure lasting many ticks is shown only
        // once.
        if (why == reportedReadError_) return;
        reportedReadError_ = why;
        orv::messageDlg(QStringLiteral("Schedule.txt cannot be read: %1").arg(why), orv::MsgIcon::Warning,
                        orv::MsgOk);
        return;
    }
    // Once the file reads again, a later return of the same error is reported anew.
    reportedReadError_.clear();
    reportUnreadableLines(read);
}

void TForm6::Timer2Timer()
{
    // starting_ stops a tick that arrives while an entry is still loading from starting a second
    // entry.
    if (!ScheduleRunning || ScheduleListRunning() || starting_) return;
    // Date and time from one reading, so that midnight cannot fall between them.
    const std::int64_t now = orv::dateTimeMs(orv::clock().now());
    int due = 0;
    // The first due entry in file order wins, not the earliest one. Because the comparison is
    // strict, an entry due exactly now waits one more tick.
    for (int i = 1; i <= ScheduleEntryCount && due == 0; ++i) {
        const auto& e = entries_[static_cast<std::size_t>(i - 1)].entry;
        if (e && !ScheduleEntryDone[static_cast<std::size_t>(i)] && *orv::dateTimeValueMs(e->time) < now) due = i;
    }
    if (due == 0) return;
    ScheduleCurrentEntry = due;
    {
        // The blocker keeps this row change from emitting the list's selection signals.
        QSignalBlocker block(CheckListBox1);
        CheckListBox1->setCurrentRow(due - 1);
    }
    starting_ = true;
    const bool loaded = LoadScheduleTaskList(ScheduleEntryPath(due));
    starting_ = false;
    if (!loaded) {
        // The entry cannot run: it counts as done, no line is switched, and the next due entry
        // starts at the next tick.
        markEntryDone(due);
        return;
    }
    Image1->setVisible(true);
    ScheduleRunner.start(ScheduleTasks, 0, -1);
}

bool TForm6::LoadScheduleTaskList(const QString& path)
{
    // An unreadable entry has an empty path and fails without touching the file system.
    const auto bytes = path.isEmpty() ? std::nullopt : orv::readWholeFile(path, nullptr, orv::MaxTaskFileBytes);
    orv::TaskListRead read = bytes ? orv::parseTaskListFile(*bytes) : orv::TaskListRead{};
    if (!read.list) {
        orv::messageDlg(QStringLiteral("Error opening file."), orv::MsgIcon::Error, orv::MsgOk);
        return false;
    }
    // Replaces the previous entry's task list.
    ScheduleTasks = std::move(*read.list);
    return true;
}

void TForm6::Timer3Timer() { ScheduleRunner.tick(); }

void TForm6::Timer4Timer()
{
    const QDateTime now = orv::clock().now();
    Label1->setText(orv::timeText(now.time()) + QStringLiteral("  (") + orv::dateText(now.date())
                    + QLatin1Char(')'));
}

void TForm6::stopListAndDropLines()
{
    // A running list is stopped by the runner. Otherwise both lines are dropped directly, so the
    // lines end low either way.
    if (ScheduleRunner.running())
        ScheduleRunner.stop();
    else
        SetLines(Form1->PortHandle, false, false);
}

void TForm6::Image1Click()
{
    stopListAndDropLines();
    // The count check skips the mark when a reload has left the list with fewer rows than the
    // current entry's number.
    if (ScheduleCurrentEntry > 0 && CheckListBox1->count() >= ScheduleCurrentEntry)
        markEntryDone(ScheduleCurrentEntry);
    Label2->setText(QStringLiteral(" -"));
    Image1->setVisible(false);
    Gauge1->setValue(0);
}

void TForm6::FormClose(CloseAction& action)
{
    // ScheduleRunning is left unchanged, so the timers keep running the plan while the window is
    // hidden; only the menu check mark is cleared.
    action = CloseAction::Hide;
    Form1->Schedule1->setChecked(false);
}
