// The Linux shutter lines against real devices: a pseudo-terminal stands in for a serial port
// (it opens and closes like one, but has no modem lines), and a plain file for a parallel port
// that cannot be claimed.

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "acquisition_fixture.h"
#include "frame/forms.h"
#include "platform/shutter_lines_linux.h"

using namespace orv;
using orv::test::scriptedUi;

namespace {

// A pseudo-terminal pair held for one test.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal()
    {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    bool valid() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    termios settings() const
    {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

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
    EXPECT_FALSE(lines.writeParallel(0x378, 255));
    EXPECT_FALSE(lines.writeParallel(0x278, 255));
    lines.releaseParallel();
    EXPECT_EQ(f.size(), 0) << "nothing is written to a device that was not claimed";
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
