// A shutter is never left open: every way out of the program and every change of port during a
// run leaves each port the program touched with its lines dropped and the port closed or given
// back. The recorded port calls are replayed to see what each port was left with.

#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>

#include "acquisition_fixture.h"
#include "frame/forms.h"
#include "frame/shutdown.h"

using namespace orv;
using orv::test::AcquisitionTest;
using orv::test::scriptedUi;

namespace {

// What the recorded calls did to each port ("COM 2", "LPT 0x378").
class PortReplay {
public:
    explicit PortReplay(const QStringList& calls)
    {
        for (const QString& call : calls) {
            const QStringList w = call.split(QLatin1Char(' '));
            // An open whose third word is "failed" leaves the port as it was.
            if (w[0] == QLatin1String("open") && w.size() > 2 && w[2] != QLatin1String("failed")) {
                ports_[serial(w[1])] = {true, false};  // a port opens with its lines dropped
            } else if (w[0] == QLatin1String("lines") && w[1] != QLatin1String("closed")) {
                ports_[serial(w[1])].raised = w[2] == QLatin1String("1") || w[3] == QLatin1String("1");
            } else if (w[0] == QLatin1String("close")) {
                giveUp(serial(w[1]), QStringLiteral("closed"));
            } else if (w[0] == QLatin1String("write")) {
                // A parallel write both claims the port and sets its lines: any value but "0"
                // counts as raised, so "write 0x378 0" leaves LPT 0x378 held and low.
                ports_[parallel(w[1])] = {true, w[2] != QLatin1String("0")};
            } else if (w[0] == QLatin1String("release")) {
                // Release gives a parallel port back the way close gives back a serial one; both
                // go through giveUp, so a raised port is reported in either case.
                giveUp(parallel(w[1]), QStringLiteral("released"));
            }
        }
    }

    // Ports closed or given back while their lines were raised.
    const QStringList& faults() const { return faults_; }

    // Ports other than `current` still raised or still held.
    QStringList leftOpen(const QString& current = {}) const
    {
        QStringList left;
        for (const auto& [name, port] : ports_) {
            // The port a run goes on with is exempt, since it may rightly still be raised and
            // held.
            if (name == current) continue;
            if (port.raised) left << name + QStringLiteral(" left raised");
            if (port.held) left << name + QStringLiteral(" left held");
        }
        return left;
    }

    // A port that never appears in the calls counts as not raised.
    bool raised(const QString& port) const
    {
        const auto it = ports_.find(port);
        return it != ports_.end() && it->second.raised;
    }

private:
    struct Port {
        bool held = false;
        bool raised = false;
    };

    // Calls name serial ports by number and parallel ones by address; these prefixes give the
    // names the tests compare with, such as "COM 2" and "LPT 0x378".
    static QString serial(const QString& n) { return QStringLiteral("COM ") + n; }
    static QString parallel(const QString& address) { return QStringLiteral("LPT ") + address; }

    void giveUp(const QString& name, const QString& how)
    {
        Port& port = ports_[name];
        // Raised is left as it was, so a port given up raised is also listed by leftOpen as left
        // raised.
        if (port.raised) faults_ << name + QStringLiteral(" ") + how + QStringLiteral(" with its lines raised");
        port.held = false;
    }

    // A std::map keeps the names sorted, so leftOpen lists ports in a fixed order.
    std::map<QString, Port> ports_;
    QStringList faults_;
};

enum class LineRun { Exposure, TaskList, MirrorLockUp };
enum class WayOut { CameraControlClosedLast, Exit, LauncherClosed, Sigterm, Sigint, Sighup, Sigquit };
enum class PortKind { Serial, Parallel };

const char* nameOf(LineRun r)
{
    switch (r) {
    case LineRun::Exposure: return "single exposure";
    case LineRun::TaskList: return "task list";
    case LineRun::MirrorLockUp: return "mirror lock-up";
    }
    return "";
}

const char* nameOf(WayOut w)
{
    switch (w) {
    case WayOut::CameraControlClosedLast: return "camera control closed as the last window";
    case WayOut::Exit: return "Exit";
    case WayOut::LauncherClosed: return "launcher closed while camera control is hidden";
    case WayOut::Sigterm: return "SIGTERM";
    case WayOut::Sigint: return "SIGINT";
    case WayOut::Sighup: return "SIGHUP (the terminal closed)";
    case WayOut::Sigquit: return "SIGQUIT";
    }
    return "";
}

// The signal of a way out that is one, else 0.
int signalOf(WayOut w)
{
    // A non-zero result makes the test raise the signal and take the exit code from the event loop
    // instead of from the recorded exit codes.
    switch (w) {
    case WayOut::Sigterm: return SIGTERM;
    case WayOut::Sigint: return SIGINT;
    case WayOut::Sighup: return SIGHUP;
    case WayOut::Sigquit: return SIGQUIT;
    default: return 0;
    }
}

// Fixture whose helpers put camera control on a chosen port, start a run holding its lines and end
// the program by a signal.
class ShutterRelease : public AcquisitionTest {
protected:
    // Starts afresh within one test.
    void restart()
    {
        // Runs the fixture's own teardown and setup, so that each case of a looping test starts as
        // a separate test would.
        TearDown();
        SetUp();
    }

    // Shows camera control on COM (row + 1) or LPT (row + 1), as chosen in the port settings.
    void showCameraControlOn(PortKind kind, int row)
    {
        {
            // The blockers keep the radio-button change from firing Form13's handlers; the port
            // itself is then chosen by the row helpers, after the blockers are gone.
            QSignalBlocker block1(Form13->RadioButton1);
            QSignalBlocker block2(Form13->RadioButton2);
            (kind == PortKind::Serial ? Form13->RadioButton1 : Form13->RadioButton2)->setChecked(true);
        }
        if (kind == PortKind::Serial)
            chooseSerialRow(row);
        else
            chooseParallelRow(row);
        Form1->Show();
    }

    // Starts a run that holds the lines raised for far longer than the test lasts.
    static void startRun(LineRun run)
    {
        switch (run) {
        case LineRun::Exposure:
            // The timers are ticked by hand, so with lengths such as 600 the lines stay raised
            // until the program ends them; the test asserts they are raised before going on.
            Form1->SpinEdit1->setValue(600);
            Form1->Image1Click();
            break;
        case LineRun::TaskList:
            Form1->Tasks.append(TaskWait, 0);
            Form1->Tasks.append(TaskCapture, 600);
            Form1->Image2Click();
            Form1->Timer2Timer();
            Form1->Timer2Timer();
            break;
        case LineRun::MirrorLockUp:
            Form1->SpinEdit4->setValue(30);
            Form1->Image14Click();
            Form1->Image2Click();
            Form1->Timer2Timer();
            break;
        }
    }

    // `signal` arrives while the program runs its event loop; returns the program's exit code.
    static int terminate(int signal)
    {
        const int caught[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
        struct sigaction old[4] = {};
        // Only reads the current actions, so they can be restored after the program's own handlers
        // are installed.
        for (int i = 0; i < 4; ++i) sigaction(caught[i], nullptr, &old[i]);
        QCoreApplication& app = *QCoreApplication::instance();
        // Installs the program's handlers; the check below makes sure one is in place for the
        // requested signal before it is raised.
        endEventLoopOnTermination(app);
        int code = -1;
        struct sigaction now = {};
        sigaction(signal, nullptr, &now);
        if (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN) {
            // Raising it would end the test binary itself, or do nothing at all.
            ADD_FAILURE() << "no handler for signal " << signal;
        } else {
            // A loop that the signal fails to end is ended with a code the test rejects.
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
            guard.start(10000);
            ::raise(signal);
            code = runUntilProgramEnd(app);
        }
        // Restores the actions saved above, so the next case, or the next test, sees the
        // dispositions it had before.
        for (int i = 0; i < 4; ++i) sigaction(caught[i], &old[i], nullptr);
        return code;
    }
};

// Loops over 2 port kinds, 3 runs and 7 ways out, 42 cases in all, each from a fresh start; a
// failing case is named by its trace.
TEST_F(ShutterRelease, EveryWayOutDropsAndClosesThePort)
{
    for (const PortKind kind : {PortKind::Serial, PortKind::Parallel}) {
        const QString port = kind == PortKind::Serial ? QStringLiteral("COM 2") : QStringLiteral("LPT 0x378");
        for (const LineRun run : {LineRun::Exposure, LineRun::TaskList, LineRun::MirrorLockUp}) {
            for (const WayOut way : {WayOut::CameraControlClosedLast, WayOut::Exit, WayOut::LauncherClosed,
                                     WayOut::Sigterm, WayOut::Sigint, WayOut::Sighup, WayOut::Sigquit}) {
                SCOPED_TRACE(port.toStdString() + ", " + nameOf(run) + ", " + nameOf(way));
                restart();
                // With the launcher shown, closing camera control must not yet end the program, as
                // the assertion in that case checks.
                if (way == WayOut::LauncherClosed) Form38->Show();
                // Serial row 1 and parallel row 0 are the ports named COM 2 and LPT 0x378 in
                // `port`.
                showCameraControlOn(kind, kind == PortKind::Serial ? 1 : 0);
                startRun(run);
                ASSERT_TRUE(PortReplay(lines().calls).raised(port)) << lines().calls.join(", ").toStdString();

                int code = -1;
                switch (way) {
                case WayOut::CameraControlClosedLast:
                    Form1->close();
                    break;
                case WayOut::Exit:
                    Form1->Exit1Click();
                    break;
                case WayOut::LauncherClosed:
                    Form1->close();
                    ASSERT_TRUE(scriptedUi().exitCodes.empty());
                    Form38->close();
                    break;
                case WayOut::Sigterm:
                case WayOut::Sigint:
                case WayOut::Sighup:
                case WayOut::Sigquit:
                    code = terminate(signalOf(way));
                    break;
                }
                // Both kinds of end must end the program exactly once with code 0; a signal that
                // the loop fails to end yields the guard's 99 or -1.
                const bool bySignal = signalOf(way) != 0;
                if (bySignal) {
                    EXPECT_EQ(code, 0);
                } else {
                    EXPECT_EQ(scriptedUi().exitCodes, std::vector<int>{0});
                }

                // The whole log is replayed with no port exempt: every port must end low and
                // closed or given back.
                const PortReplay replay(lines().calls);
                EXPECT_EQ(replay.faults(), QStringList{}) << lines().calls.join(", ").toStdString();
                EXPECT_EQ(replay.leftOpen(), QStringList{}) << lines().calls.join(", ").toStdString();
                EXPECT_FALSE(Form1->ExposureRunning);
                EXPECT_FALSE(Form1->TaskListRunning());
                EXPECT_TRUE(scriptedUi().texts().filter(QStringLiteral("finished")).isEmpty())
                    << "a run ended by the program's end is not reported as finished";
            }
        }
    }
}

TEST_F(ShutterRelease, PortChangedDuringARunHandsTheLinesOverAndDropsTheOldPort)
{
    // Each case starts on row 0 of its kind and names the port that must carry the run after the
    // change.
    const struct {
        const char* name;
        PortKind from;
        std::function<void()> change;
        const char* current;
    } changes[] = {
        {"LPT1 to LPT2", PortKind::Parallel,
         [this] {
             chooseParallelRow(1);
             Form13->ComboBox2Change();
         },
         "LPT 0x278"},
        {"LPT to COM", PortKind::Parallel,
         [this] {
             chooseSerialRow(1);
             checkSerial();
         },
         "COM 2"},
        {"COM to LPT", PortKind::Serial,
         [this] {
             chooseParallelRow(0);
             checkParallel();
         },
         "LPT 0x378"},
        {"COM 1 to COM 2", PortKind::Serial,
         [this] {
             chooseSerialRow(1);
             Form13->ComboBox1Change();
         },
         "COM 2"},
    };
    for (const auto& c : changes) {
        for (const LineRun run : {LineRun::Exposure, LineRun::TaskList}) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(run));
            restart();
            Form38->Show();  // the program goes on throughout
            showCameraControlOn(c.from, 0);
            if (run == LineRun::Exposure) {
                // A length of 3 lets the five pairs of timer ticks below end the run, which the
                // assertions after that loop require.
                Form1->SpinEdit1->setValue(3);
                Form1->Image1Click();
            } else {
                Form1->Tasks.append(TaskCapture, 3);
                Form1->Image2Click();
                Form1->Timer2Timer();
            }
            // The change happens while the run still holds its lines raised.
            c.change();

            const QString current = QString::fromLatin1(c.current);
            PortReplay replay(lines().calls);
            EXPECT_EQ(replay.faults(), QStringList{}) << lines().calls.join(", ").toStdString();
            EXPECT_EQ(replay.leftOpen(current), QStringList{}) << lines().calls.join(", ").toStdString();
            // The new port must already be raised, so the run goes on without a gap on it.
            EXPECT_TRUE(replay.raised(current)) << "the run goes on on the new port";

            for (int tick = 0; tick < 5; ++tick) {
                Form1->Timer1Timer();
                Form1->Timer2Timer();
            }
            ASSERT_FALSE(Form1->ExposureRunning);
            ASSERT_FALSE(Form1->TaskListRunning());
            // Rebuilt from the full log, which now also holds the calls made as the run ended.
            replay = PortReplay(lines().calls);
            EXPECT_FALSE(replay.raised(current)) << "dropped when the run ends";
            EXPECT_EQ(replay.faults(), QStringList{}) << lines().calls.join(", ").toStdString();
            EXPECT_EQ(replay.leftOpen(current), QStringList{}) << lines().calls.join(", ").toStdString();
        }
    }
}

// Without a run, a change of parallel port gives the old one back at once.
TEST_F(ShutterRelease, AnotherParallelPortGivesTheOldOneBack)
{
    showCameraControlOn(PortKind::Parallel, 0);
    // A length of 0 and two ticks end the exposure before the change, as the assertion below
    // requires.
    Form1->SpinEdit1->setValue(0);
    Form1->Image1Click();
    Form1->Timer1Timer();
    Form1->Timer1Timer();
    ASSERT_FALSE(Form1->ExposureRunning);
    chooseParallelRow(2);
    Form13->ComboBox2Change();
    const PortReplay replay(lines().calls);
    // With no port exempt, neither the old port nor the new one may be left held or raised after
    // the change.
    EXPECT_EQ(replay.leftOpen(), QStringList{}) << lines().calls.join(", ").toStdString();
    EXPECT_EQ(LptAddress, 376);
}

} // namespace
