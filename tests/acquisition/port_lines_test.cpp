// The shutter port: device mapping, the three port routines, the port settings window and the
// port logic of showing and closing camera control, all against the recording lines.

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "acquisition_fixture.h"
#include "frame/forms.h"

using namespace orv;
using orv::test::AcquisitionTest;
using orv::test::scriptedUi;

// Checks the fixed mapping from port numbers to devices. Ports 1–64 go to ttyS0–63, 65–128 go to
// ttyUSB0–63 and 129–192 go to ttyACM0–63. Anything else, including 0, negative values and 256,
// gives an empty path. For example, port 65 is the first of the second block, so it is ttyUSB0.
TEST(ShutterDevices, PortNumbersMapToFixedDevices)
{
    const struct {
        int port;
        const char* device;
    } serial[] = {
        {1, "/dev/ttyS0"},     {64, "/dev/ttyS63"},     {65, "/dev/ttyUSB0"}, {128, "/dev/ttyUSB63"},
        {129, "/dev/ttyACM0"}, {192, "/dev/ttyACM63"},  {193, ""},            {255, ""},
        {0, ""},               {-1, ""},                {256, ""},
    };
    // The port number is streamed with each expectation, so a failing row names its own port.
    for (const auto& s : serial) EXPECT_EQ(serialDevicePath(s.port), QLatin1String(s.device)) << s.port;

    // Only the three listed base addresses map to parport0–2 and to LPT indices 1–3. Address 0 and
    // any other address give an empty path and index 0.
    const struct {
        std::uint16_t address;
        const char* device;
        int index;
    } parallel[] = {
        {0x378, "/dev/parport0", 1}, {0x278, "/dev/parport1", 2}, {0x178, "/dev/parport2", 3},
        {0, "", 0},                  {0x3BC, "", 0},
    };
    for (const auto& p : parallel) {
        EXPECT_EQ(parallelDevicePath(p.address), QLatin1String(p.device)) << p.address;
        EXPECT_EQ(parallelPortIndex(p.address), p.index) << p.address;
    }
    // lptAddressOf inverts parallelPortIndex: index 1 gives 888 (0x378), 2 gives 632 (0x278) and 3
    // gives 376 (0x178). Index 0 gives 0, the same value an unchosen address has.
    EXPECT_EQ(lptAddressOf(1), 888);
    EXPECT_EQ(lptAddressOf(2), 632);
    EXPECT_EQ(lptAddressOf(3), 376);
    EXPECT_EQ(lptAddressOf(0), 0);
}

// Takes one handle through open, raise, drop, a double close and a switch after the close, then
// checks the whole call log.
TEST_F(AcquisitionTest, SerialRoutinesOpenLowSwitchAndCloseOnce)
{
    SerialPortHandle handle;
    ASSERT_TRUE(OpenPort(handle, 12, 1200, 8, 0, 0));
    EXPECT_EQ(handle.portNumber(), 12);
    EXPECT_FALSE(lines().dtr || lines().rts) << "a freshly opened port rests with both lines low";

    // ShutterLineState follows the serial lines: raising both sets it, and dropping both clears
    // it.
    EXPECT_TRUE(SetLines(handle, true, true));
    EXPECT_TRUE(lines().serialHigh());
    EXPECT_TRUE(ShutterLineState);
    EXPECT_TRUE(SetLines(handle, false, false));
    EXPECT_FALSE(lines().dtr || lines().rts);
    EXPECT_FALSE(ShutterLineState);

    ClosePort(handle);
    // The second close must be a no-op, so the closes counter stays at 1.
    ClosePort(handle);
    EXPECT_FALSE(handle.isOpen());
    EXPECT_EQ(lines().closes, 1) << "a closed port is never closed again";

    // A closed port switches nothing and leaves the LED state alone.
    EXPECT_FALSE(SetLines(handle, true, true));
    EXPECT_FALSE(ShutterLineState);
    EXPECT_EQ(lines().calls,
              (QStringList{"open 12 1200 8 0 0", "lines 12 1 1", "lines 12 0 0", "lines 12 0 0", "close 12"}))
        << "the lines are dropped before every close";
}

// A failed open still closes the port that was open before it, dropping its lines first, and it
// leaves the handle empty.
TEST_F(AcquisitionTest, FailedOpenLeavesNoPortAndReopeningClosesTheOldOne)
{
    SerialPortHandle handle;
    ASSERT_TRUE(OpenPort(handle, 3, 1200, 8, 0, 0));
    // missingPorts makes the fixture refuse to open port 4, which is logged as "open 4 failed".
    lines().missingPorts.insert(4);
    EXPECT_FALSE(OpenPort(handle, 4, 1200, 8, 0, 0));
    EXPECT_FALSE(handle.isOpen());
    EXPECT_FALSE(SetLines(handle, true, true));
    // An open on an empty handle has nothing to close, so the log shows the open alone.
    EXPECT_TRUE(OpenPort(handle, 5, 1200, 8, 0, 0));
    EXPECT_EQ(lines().calls,
              (QStringList{"open 3 1200 8 0 0", "lines 3 0 0", "close 3", "open 4 failed", "open 5 1200 8 0 0"}));
    ClosePort(handle);
}

// With PortMode set to 1, SetLines writes the parallel data register at LptAddress instead of the
// serial lines. The serial handle stays open.
TEST_F(AcquisitionTest, ParallelLinesWriteTheDataRegisterOnly)
{
    SerialPortHandle handle;
    ASSERT_TRUE(OpenPort(handle, 1, 1200, 8, 0, 0));
    ASSERT_TRUE(SetLines(handle, true, true));
    PortMode = 1;
    // No parallel address chosen yet: nothing is written.
    EXPECT_FALSE(SetLines(handle, true, true));
    EXPECT_TRUE(lines().dataRegister.empty());

    LptAddress = 888;
    SetLines(handle, true, true);
    // Raised lines write all eight data bits (255), and dropped lines write 0.
    EXPECT_EQ(lines().dataRegister[0x378], 255);
    SetLines(handle, false, false);
    EXPECT_EQ(lines().dataRegister[0x378], 0);
    // dtr is not used, and the LED keeps its last serial state.
    SetLines(handle, false, true);
    EXPECT_EQ(lines().dataRegister[0x378], 255);
    EXPECT_TRUE(ShutterLineState);
    EXPECT_TRUE(lines().serialHigh()) << "parallel switching leaves the serial lines alone";
    ClosePort(handle);
}

TEST_F(AcquisitionTest, PortSettingsListsHold255SerialAndThreeParallelPorts)
{
    // The settings window holds one row per port from 1 to 255. Row n-1 reads "COM n", and its
    // tooltip gives the device path: row 64 is port 65, so ttyUSB0.
    ASSERT_EQ(Form13->ComboBox1->count(), 255);
    EXPECT_EQ(Form13->ComboBox1->itemText(0), "COM 1");
    EXPECT_EQ(Form13->ComboBox1->itemText(254), "COM 255");
    EXPECT_EQ(Form13->ComboBox1->itemData(64, Qt::ToolTipRole).toString(), "/dev/ttyUSB0");
    EXPECT_EQ(Form13->ComboBox1->placeholderText(), "Choose port");
    ASSERT_EQ(Form13->ComboBox2->count(), 3);
    EXPECT_EQ(Form13->ComboBox2->itemText(0), "LPT1");
    EXPECT_EQ(Form13->ComboBox2->itemText(2), "LPT3");
    EXPECT_EQ(Form13->RadioButton2->text(), "LPT (parallel) ");
    // The third radio button must be neither visible nor enabled.
    EXPECT_FALSE(Form13->RadioButton3->isVisibleTo(Form13));
    EXPECT_FALSE(Form13->RadioButton3->isEnabled());
}

TEST_F(AcquisitionTest, ChoosingSerialPortsOpensThemWithLinesLow)
{
    // Picking a row does not run the change handler, so the test calls it. Row 2 is port 3.
    chooseSerialRow(2);
    Form13->ComboBox1Change();
    EXPECT_EQ(Form1->PortNumber, 3);
    EXPECT_EQ(Form1->Label5->text(), "COM 3");
    EXPECT_EQ(Form1->PortHandle.portNumber(), 3);

    chooseSerialRow(254);
    Form13->ComboBox1Change();
    EXPECT_EQ(Form1->PortNumber, 255);
    EXPECT_EQ(Form1->Label5->text(), "COM 255");
    // The handler opens the port and drops its lines at once. Switching then drops and closes port
    // 3 before port 255 opens.
    EXPECT_EQ(lines().calls, (QStringList{"open 3 1200 8 0 0", "lines 3 0 0", "lines 3 0 0", "close 3",
                                          "open 255 1200 8 0 0", "lines 255 0 0"}));
    EXPECT_TRUE(scriptedUi().messages.empty());
    // A serial choice that works shows no message and leaves the mode serial.
    EXPECT_EQ(PortMode, 0);
}

TEST_F(AcquisitionTest, SerialPortThatCannotOpenReadsNotFound)
{
    // A missing device and an empty choice must end in the same state: a plain "Port not found!"
    // message, PortNumber 0, the label "not found" and no open handle.
    const struct {
        const char* name;
        int row;  // −1: no row chosen, which tries port 0
    } cases[] = {{"missing device", 6}, {"no row chosen", -1}};
    // Row 6 is port 7, which the fixture now refuses to open.
    lines().missingPorts.insert(7);
    for (const auto& c : cases) {
        // The messages are cleared for each case, so texts() holds only that case's message.
        scriptedUi().clear();
        chooseSerialRow(c.row);
        Form13->ComboBox1Change();
        EXPECT_EQ(scriptedUi().texts(), QStringList{"Port not found!"}) << c.name;
        EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::None) << c.name;
        EXPECT_EQ(Form1->PortNumber, 0) << c.name;
        EXPECT_EQ(Form1->Label5->text(), "not found") << c.name;
        EXPECT_FALSE(Form1->PortHandle.isOpen()) << c.name;
    }
}

// Switching to parallel drops and closes the serial port, checks the driver, writes 0 to the
// chosen address and releases it. Row 1 is LPT2: PortNumber takes the LPT index 2, and the address
// is 632 (0x278).
TEST_F(AcquisitionTest, ParallelChoiceSwitchesToTheDataRegister)
{
    chooseSerialRow(0);
    Form13->ComboBox1Change();
    chooseParallelRow(1);
    lines().calls.clear();
    checkParallel();  // as the settings restore does: the click handler runs
    EXPECT_EQ(PortMode, 1);
    EXPECT_EQ(Form1->PortNumber, 2);
    EXPECT_EQ(Form1->Label5->text(), "LPT 2");
    EXPECT_EQ(LptAddress, 632);
    // Which combo box is enabled follows the mode.
    EXPECT_FALSE(Form13->ComboBox1->isEnabled());
    EXPECT_TRUE(Form13->ComboBox2->isEnabled());
    // The chosen port is written 0 and given back at once.
    EXPECT_EQ(lines().calls, (QStringList{"lines 1 0 0", "close 1", "driver", "write 0x278 0", "release 0x278"}));

    // Another LPT row: no driver test, the mode stays.
    lines().calls.clear();
    // A new LPT row only zeroes and releases its own address, here 376 (0x178) for LPT3.
    chooseParallelRow(2);
    Form13->ComboBox2Change();
    EXPECT_EQ(Form1->Label5->text(), "LPT 3");
    EXPECT_EQ(LptAddress, 376);
    EXPECT_EQ(lines().calls, (QStringList{"write 0x178 0", "release 0x178"}));

    SetLines(Form1->PortHandle, true, true);
    // Raising the lines now lands on LPT3's register (376).
    EXPECT_EQ(lines().dataRegister[376], 255);

    // Back to serial: the serial port is opened again.
    chooseSerialRow(0);
    // Going back to serial reopens port 1 through the serial click path.
    checkSerial();
    EXPECT_EQ(PortMode, 0);
    EXPECT_EQ(Form1->Label5->text(), "COM 1");
    EXPECT_TRUE(Form1->PortHandle.isOpen());
}

// If the driver check fails, an error with an Ok button is shown. The mode stays serial and the
// serial port, already closed, is not reopened, even though the parallel radio button stays
// checked.
TEST_F(AcquisitionTest, ParallelChoiceWithoutDriverIsRefused)
{
    chooseSerialRow(0);
    Form13->ComboBox1Change();
    lines().driverRunning = false;
    chooseParallelRow(0);
    checkParallel();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Driver not loaded properly! Please restart program and try again."});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(scriptedUi().messages[0].buttons, MsgOk);
    EXPECT_EQ(PortMode, 0);
    EXPECT_EQ(Form1->PortNumber, 0);
    EXPECT_EQ(Form1->Label5->text(), "not found");
    EXPECT_TRUE(Form13->RadioButton2->isChecked());
    EXPECT_FALSE(Form1->PortHandle.isOpen());
    // Nothing reaches any port afterwards.
    lines().reset();
    EXPECT_FALSE(SetLines(Form1->PortHandle, true, true));
    EXPECT_EQ(lines().calls, QStringList{});
    // Camera control's show tests the driver as well and stays without a port.
    Form1->Show();
    EXPECT_EQ(Form1->PortNumber, 0);
    EXPECT_EQ(Form1->Label5->text(), "not found");
    EXPECT_EQ(PortMode, 0);
    EXPECT_EQ(scriptedUi().messages.size(), 1u) << "showing camera control stays silent";
}

TEST_F(AcquisitionTest, ShowingCameraControlOpensTheChosenPortOnce)
{
    // Row 4 is port 5. Show opens it and drops its lines.
    chooseSerialRow(4);
    Form1->Show();
    EXPECT_EQ(Form1->PortNumber, 5);
    EXPECT_EQ(Form1->Label5->text(), "COM 5");
    EXPECT_EQ(lines().calls, (QStringList{"open 5 1200 8 0 0", "lines 5 0 0"}));

    // Shown again (the night/normal switch does this) with the lines up: the port is left alone.
    SetLines(Form1->PortHandle, true, true);
    lines().calls.clear();
    Form1->Hide();
    Form1->Show();
    EXPECT_TRUE(lines().calls.isEmpty());
    EXPECT_TRUE(lines().serialHigh());

    // Another port chosen without its handler (as a settings restore does): the show switches.
    chooseSerialRow(5);
    Form1->Hide();
    Form1->Show();
    EXPECT_EQ(lines().calls, (QStringList{"lines 5 0 0", "close 5", "open 6 1200 8 0 0", "lines 6 0 0"}));
    EXPECT_EQ(Form1->Label5->text(), "COM 6");
}

TEST_F(AcquisitionTest, ShowingCameraControlWithMissingPortIsSilent)
{
    // Row 8 is port 9, which is missing. Unlike the settings handler, Show shows no message.
    lines().missingPorts.insert(9);
    chooseSerialRow(8);
    Form1->Show();
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(Form1->PortNumber, 0);
    EXPECT_EQ(Form1->Label5->text(), "not found");

    // With no row chosen, Show does not try port 0 at all, so the log stays empty after the reset.
    chooseSerialRow(-1);
    Form1->Hide();
    lines().reset();
    Form1->Show();
    EXPECT_EQ(Form1->Label5->text(), "not found");
    EXPECT_TRUE(lines().calls.isEmpty()) << "port 0 is not tried";
}

TEST_F(AcquisitionTest, ShowingCameraControlInParallelModeTakesTheChosenAddress)
{
    {
        // The blocker checks the parallel radio button without running its click handler, so only
        // Show can set the mode. Signals come back when the braces close.
        QSignalBlocker block(Form13->RadioButton2);
        Form13->RadioButton2->setChecked(true);
    }
    chooseParallelRow(0);
    Form1->Show();
    EXPECT_EQ(PortMode, 1);
    EXPECT_EQ(Form1->PortNumber, 1);
    EXPECT_EQ(Form1->Label5->text(), "LPT 1");
    EXPECT_EQ(LptAddress, 888);
    // Show in parallel mode checks the driver before it takes the address.
    EXPECT_TRUE(lines().calls.contains("driver"));
}

// A parallel port is claimed only while its lines are raised, so that another copy of the program
// on the same settings can use it meanwhile. Taking a port first writes 0 (a shutter that a
// killed copy left open closes); showing camera control again does not write it again.
TEST_F(AcquisitionTest, ParallelPortIsHeldOnlyWhileItsLinesAreRaised)
{
    {
        QSignalBlocker block(Form13->RadioButton2);
        Form13->RadioButton2->setChecked(true);
    }
    chooseParallelRow(0);
    // The register is left at 255, so the test can see Show's first write bring it back to 0.
    lines().dataRegister[0x378] = 255;  // left raised by a copy that was killed
    Form1->Show();
    EXPECT_EQ(lines().calls, (QStringList{"driver", "write 0x378 0", "release 0x378"}));
    EXPECT_EQ(lines().dataRegister[0x378], 0);
    // claimedParallel returns 0 when no address is held.
    EXPECT_EQ(lines().claimedParallel(), 0);

    Form1->SpinEdit1->setValue(2);
    Form1->Image1Click();
    EXPECT_EQ(lines().dataRegister[0x378], 255);
    EXPECT_EQ(lines().claimedParallel(), 0x378) << "held while the lines are raised";
    // Four ticks are enough to finish an exposure of length 2.
    for (int tick = 0; tick < 4; ++tick) Form1->Timer1Timer();
    ASSERT_FALSE(Form1->ExposureRunning);
    EXPECT_EQ(lines().dataRegister[0x378], 0);
    EXPECT_EQ(lines().claimedParallel(), 0) << "given back once they drop";
    // The drop ends with a zero write followed by the release.
    EXPECT_EQ(lines().calls.mid(lines().calls.size() - 2), (QStringList{"write 0x378 0", "release 0x378"}));

    lines().calls.clear();
    Form1->Hide();
    Form1->Show();
    // Showing again only checks the driver: the address is neither written nor claimed.
    EXPECT_EQ(lines().calls, QStringList{"driver"});
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
}

// A port that another process holds is never waited for: choosing it and raising its lines each
// report the device, nothing is written, and once the port is free it is used again.
TEST_F(AcquisitionTest, ABusyParallelPortIsReportedAndNotWaitedFor)
{
    // The message names the LPT index and the device path from the mapping checked above.
    const QString busy = QStringLiteral("The parallel port LPT1 (/dev/parport0) is in use by another program: the "
                                        "shutter lines cannot be switched through it.");
    chooseParallelRow(0);
    // busyParallel makes the fixture treat 0x378 as held by another process.
    lines().busyParallel.insert(0x378);
    checkParallel();
    // Even when the port is busy, the label and the address take the new choice.
    EXPECT_EQ(Form1->Label5->text(), "LPT 1") << "the choice stands";
    EXPECT_EQ(LptAddress, 888);
    EXPECT_EQ(scriptedUi().texts(), QStringList{busy});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);

    scriptedUi().clear();
    Form1->SpinEdit1->setValue(1);
    Form1->Image1Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{busy});
    EXPECT_TRUE(lines().dataRegister.empty()) << "nothing reaches a port another process holds";
    // Image6Click drops the lines. The message list still holds only the first report, so the drop
    // adds nothing.
    Form1->Image6Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{busy}) << "dropping lines on a busy port stays silent";

    // Once the address is freed, the same buttons raise and drop the register and give the claim
    // back.
    lines().busyParallel.clear();
    scriptedUi().clear();
    Form1->Image1Click();
    EXPECT_EQ(lines().dataRegister[0x378], 255);
    Form1->Image6Click();
    EXPECT_EQ(lines().dataRegister[0x378], 0);
    EXPECT_EQ(lines().claimedParallel(), 0);
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(AcquisitionTest, ClosingCameraControlClosesThePortAfterTheRunningExposure)
{
    // Keeping another window shown means closing camera control does not end the program.
    Form38->Show();  // the program goes on
    chooseSerialRow(1);
    Form1->Show();
    Form1->SpinEdit1->setValue(2);
    Form1->Image1Click();
    ASSERT_TRUE(lines().serialHigh());
    Form1->close();
    EXPECT_FALSE(Form1->Visible());
    // While an exposure runs, close hides the window but keeps the port.
    EXPECT_TRUE(Form1->PortHandle.isOpen()) << "the exposure keeps its port";
    EXPECT_TRUE(lines().serialHigh());
    for (int tick = 0; tick < 3; ++tick) Form1->Timer1Timer();
    EXPECT_FALSE(Form1->ExposureRunning);
    EXPECT_FALSE(Form1->PortHandle.isOpen()) << "closed when the exposure ended";
    EXPECT_EQ(lines().closes, 1);
    // When the exposure ends, the lines are dropped before the put-off close.
    EXPECT_EQ(lines().calls.mid(lines().calls.size() - 2), (QStringList{"lines 2 0 0", "close 2"}));

    // Without a run the close is immediate, and closing twice closes once.
    Form1->Show();
    Form1->close();
    Form1->close();
    EXPECT_FALSE(Form1->PortHandle.isOpen());
    // The two closes without a run add a single close, taking the count from 1 to 2.
    EXPECT_EQ(lines().closes, 2);
}

TEST_F(AcquisitionTest, ClosingCameraControlHidesItsSatelliteWindows)
{
    Form1->Show();
    // Each of these windows is shown, and the close of camera control must hide every one of them.
    for (Form* f : std::initializer_list<Form*>{Form2, Form3, Form5, Form6, Form7, Form13, Form33}) f->Show();
    Form1->close();
    for (Form* f : std::initializer_list<Form*>{Form2, Form3, Form5, Form6, Form7, Form13, Form33})
        EXPECT_FALSE(f->Visible()) << f->objectName().toStdString();
}

TEST_F(AcquisitionTest, PortChangedDuringARunKeepsTheLinesRaised)
{
    chooseSerialRow(0);
    Form1->Show();
    // An exposure of 5 is still running when the port changes below.
    Form1->SpinEdit1->setValue(5);
    Form1->Image1Click();
    lines().calls.clear();
    chooseSerialRow(1);
    Form13->ComboBox1Change();
    // The new port 2 is open and raised, because the running exposure carries over.
    EXPECT_EQ(lines().openPort, 2);
    EXPECT_TRUE(lines().serialHigh()) << "the running exposure goes on on the new port";
    // The old port is closed, its raised lines with it, before the new one opens, and nothing
    // touches it afterwards.
    const QStringList& calls = lines().calls;
    const qsizetype closed = calls.indexOf(QStringLiteral("close 1"));
    // indexOf returns -1 when the entry is missing. Asserting here keeps the later comparisons
    // from working with -1.
    ASSERT_GE(closed, 0) << calls.join(QStringLiteral(" | ")).toStdString();
    EXPECT_LT(closed, calls.indexOf(QStringLiteral("open 2 1200 8 0 0"))) << calls.join(QStringLiteral(" | ")).toStdString();
    // The pattern matches entries for port 1 only. "( |$)" rejects longer numbers: "open 12 …"
    // fails, because a 2 follows the 1.
    const QRegularExpression oldPort(QStringLiteral("^(lines|open|close) 1( |$)"));
    for (qsizetype i = closed + 1; i < calls.size(); ++i)
        EXPECT_FALSE(oldPort.match(calls[i]).hasMatch()) << calls[i].toStdString();
}

TEST_F(AcquisitionTest, ClosingCameraControlDuringATaskListKeepsThePortUntilTheListEnds)
{
    Form38->Show();  // the program goes on
    chooseSerialRow(0);
    Form1->Show();
    // One capture task with the value 2 is queued. Image2Click starts the list, and the Timer2
    // ticks drive it.
    Form1->Tasks.append(TaskCapture, 2);
    Form1->Image2Click();
    Form1->Timer2Timer();
    Form1->close();
    EXPECT_TRUE(Form1->PortHandle.isOpen());
    Form1->Timer2Timer();
    EXPECT_TRUE(lines().serialHigh()) << "the capture runs to its end";
    Form1->Timer2Timer();
    Form1->Timer2Timer();
    // Once the list ends and reports "Scheduled tasks finished", the close that was put off runs,
    // and it runs exactly once.
    EXPECT_FALSE(Form1->TaskListRunning());
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Scheduled tasks finished"});
    EXPECT_FALSE(Form1->PortHandle.isOpen());
    EXPECT_EQ(lines().closes, 1);
}

// A close put off by the running exposure must not close a port chosen after it. The handle ends
// open on port 3 (row 2).
TEST_F(AcquisitionTest, PortChosenAfterAPutOffCloseStaysOpen)
{
    Form38->Show();  // the program goes on
    chooseSerialRow(0);
    Form1->Show();
    Form1->SpinEdit1->setValue(1);
    Form1->Image1Click();
    Form1->close();
    // Chosen again from the port settings (video capture opens them too) while the exposure runs.
    chooseSerialRow(2);
    Form13->ComboBox1Change();
    Form1->Timer1Timer();
    Form1->Timer1Timer();
    EXPECT_FALSE(Form1->ExposureRunning);
    EXPECT_TRUE(Form1->PortHandle.isOpen());
    EXPECT_EQ(Form1->PortHandle.portNumber(), 3);
}
