// The Linux shutter lines against real devices: a pseudo-terminal stands in for a serial port
// (it opens and closes like one; its DTR and RTS are emulated where a test asks for them), and a
// plain file for a parallel port that cannot be claimed.

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "acquisition_fixture.h"
#include "frame/forms.h"
#include "platform/shutter_lines_linux.h"
#include "pty_modem_lines.h"

using namespace orv;
using orv::test::scriptedUi;

using orv::test::PseudoTerminal;

namespace {

constexpr int bothLines = TIOCM_DTR | TIOCM_RTS;

} // namespace

TEST(SerialDevice, OpensConfiguresAndClosesAPseudoTerminal)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    LinuxShutterLines lines([&](int n) { return n == 1 ? pty.path() : QString(); });

    auto port = lines.openSerial(1, SerialLineSettings{1200, 8, 0, 0});
    ASSERT_TRUE(port);
    EXPECT_TRUE(port->isOpen());
    // 1200 baud, 8 data bits, no parity, one stop bit while the port is open.
    const termios t = pty.settings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B1200));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & PARENB, tcflag_t(0));
    EXPECT_EQ(t.c_cflag & CSTOPB, tcflag_t(0));

    // A second open of the same device is refused: the port is held exclusively.
    EXPECT_FALSE(lines.openSerial(1, SerialLineSettings{}));

    // A pseudo-terminal has no DTR and RTS lines: switching them is reported as failed.
    EXPECT_FALSE(port->setLines(true, true));

    port->close();
    port->close();
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(port->setLines(false, false));

    // Closed, the device can be opened again.
    auto again = lines.openSerial(1, SerialLineSettings{});
    EXPECT_TRUE(again && again->isOpen());
}

// The lines are dropped before the port is closed, and while it is open the device hangs up
// (drops them) when the program is ended without closing it.
TEST(SerialDevice, ClosingDropsTheLinesAndTheDeviceHangsUpOnAnyEnd)
{
    PseudoTerminal pty(true);
    ASSERT_TRUE(pty.valid());
    termios t = pty.settings();
    t.c_cflag &= ~tcflag_t(HUPCL);
    pty.setSettings(t);
    ASSERT_EQ(pty.lines(), bothLines) << "raised, as a serial driver raises them on open";
    LinuxShutterLines lines([&](int n) { return n == 1 ? pty.path() : QString(); });

    auto port = lines.openSerial(1, SerialLineSettings{});
    ASSERT_TRUE(port);
    EXPECT_EQ(pty.lines(), 0) << "an opened port rests low";
    EXPECT_TRUE(pty.settings().c_cflag & HUPCL);
    ASSERT_TRUE(port->setLines(true, true));
    EXPECT_EQ(pty.lines(), bothLines);
    port->close();
    EXPECT_EQ(pty.lines(), 0);
    EXPECT_TRUE(lines.openSerial(1, SerialLineSettings{})) << "closed";
}

TEST(SerialDevice, RefusesMissingDevicesAndBadSettings)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    QTemporaryDir dir;
    LinuxShutterLines lines([&](int n) {
        return n == 1 ? pty.path() : n == 2 ? dir.filePath(QStringLiteral("ttyNone")) : QString();
    });
    EXPECT_FALSE(lines.openSerial(2, SerialLineSettings{}));
    EXPECT_FALSE(lines.openSerial(3, SerialLineSettings{}));
    EXPECT_FALSE(lines.openSerial(1, SerialLineSettings{1200, 9, 0, 0}));
    EXPECT_FALSE(lines.openSerial(1, SerialLineSettings{1200, 8, 3, 0}));
    EXPECT_FALSE(lines.openSerial(1, SerialLineSettings{1200, 8, 0, 5}));
}

TEST(ParallelDevice, AFileThatCannotBeClaimedIsNoDriver)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("parport0"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    LinuxShutterLines lines(serialDevicePath, [&](std::uint16_t a) { return a == 0x378 ? fake : QString(); });
    EXPECT_FALSE(lines.parallelDriverRunning());
    EXPECT_EQ(lines.writeParallel(0x378, 255), ParallelWrite::Failed);
    EXPECT_EQ(lines.writeParallel(0x278, 255), ParallelWrite::Failed);
    lines.releaseParallel();
    EXPECT_EQ(f.size(), 0) << "nothing is written to a device that was not claimed";
}

// A claim of a parallel port sleeps while another process holds the port; the time limit
// interrupts such a call. A read of an empty pipe sleeps the same way.
TEST(ParallelDevice, ASleepingCallEndsAtItsTimeLimit)
{
    QTemporaryDir dir;
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const int fd = ::open(pipe.constData(), O_RDWR | O_CLOEXEC);  // a writer of its own: the read waits
    ASSERT_GE(fd, 0);
    char byte = 0;
    QElapsedTimer clock;
    clock.start();
    errno = 0;
    EXPECT_EQ(callWithTimeLimit(std::chrono::milliseconds(100), [&] { return int(::read(fd, &byte, 1)); }), -1);
    EXPECT_EQ(errno, EINTR);
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_LT(clock.elapsed(), 3000);

    // A call that returns in time keeps its result, and nothing interrupts what follows.
    ASSERT_EQ(::write(fd, "x", 1), 1);
    EXPECT_EQ(callWithTimeLimit(std::chrono::milliseconds(100), [&] { return int(::read(fd, &byte, 1)); }), 1);
    EXPECT_EQ(byte, 'x');
    ::usleep(200000);
    ::close(fd);
}

class SerialDeviceWindow : public orv::test::AcquisitionTest {};

TEST_F(SerialDeviceWindow, PortSettingsOpenThePseudoTerminalAndReportAMissingPort)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    LinuxShutterLines lines([&](int n) { return n == 2 ? pty.path() : QString(); });
    ShutterLines* previous = setShutterLines(&lines);

    chooseSerialRow(1);
    Form13->ComboBox1Change();
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(Form1->Label5->text(), "COM 2");
    EXPECT_TRUE(Form1->PortHandle.isOpen());

    chooseSerialRow(0);
    Form13->ComboBox1Change();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Port not found!"});
    EXPECT_EQ(Form1->Label5->text(), "not found");
    EXPECT_EQ(Form1->PortNumber, 0);
    EXPECT_FALSE(Form1->PortHandle.isOpen());

    // The pseudo-terminal was given back: it opens again.
    chooseSerialRow(1);
    Form13->ComboBox1Change();
    EXPECT_TRUE(Form1->PortHandle.isOpen());
    ClosePort(Form1->PortHandle);
    setShutterLines(previous);
}

// Camera control on two pseudo-terminals with modem lines: a change of port during an exposure
// leaves the old one low and closed and raises the new one until the exposure ends; closing the
// port during a run drops its lines.
TEST_F(SerialDeviceWindow, PortChangeAndCloseLeaveThePseudoTerminalsLow)
{
    PseudoTerminal first(true), second(true);
    ASSERT_TRUE(first.valid() && second.valid());
    LinuxShutterLines lines([&](int n) { return n == 1 ? first.path() : n == 2 ? second.path() : QString(); });
    ShutterLines* previous = setShutterLines(&lines);

    chooseSerialRow(0);
    Form1->Show();
    Form1->SpinEdit1->setValue(2);
    Form1->Image1Click();
    EXPECT_EQ(first.lines(), bothLines);

    chooseSerialRow(1);
    Form13->ComboBox1Change();
    EXPECT_EQ(first.lines(), 0) << "the old port is dropped";
    EXPECT_EQ(second.lines(), bothLines) << "the exposure goes on on the new port";
    auto reopened = lines.openSerial(1, SerialLineSettings{});
    EXPECT_TRUE(reopened) << "the old port is closed";
    reopened.reset();
    for (int tick = 0; tick < 3; ++tick) Form1->Timer1Timer();
    EXPECT_FALSE(Form1->ExposureRunning);
    EXPECT_EQ(second.lines(), 0);

    Form1->Image1Click();
    ASSERT_EQ(second.lines(), bothLines);
    ClosePort(Form1->PortHandle);
    EXPECT_EQ(second.lines(), 0);
    EXPECT_EQ(first.lines(), 0);

    Form1->Image6Click();
    setShutterLines(previous);
}
