/*
 * Puts the shared program state back to a known baseline around each acquisition test. SetUp stops
 * the windows' timers, hides windows, ends any task run or exposure, closes the ports, and resets
 * the port-settings window without running its handlers. It also zeroes the spin boxes and clears
 * the task list, the recorded shutter calls and the scripted messages. TearDown repeats the
 * stopping and the port closing. The row helpers block signals, so each test decides when the
 * port-settings handlers run.
 */
#include "acquisition_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "frame/forms.h"

namespace orv::test {

void AcquisitionTest::SetUp()
{
    for (QTimer* t : {Form1->Timer1, Form1->Timer2, Form1->Timer3, Form3->Timer1, Form6->Timer1, Form6->Timer2,
                      Form6->Timer3, Form6->Timer4})
        t->stop();
    for (Form* f : std::initializer_list<Form*>{Form38, Form1, Form4, Form11, Form13}) f->Hide();
    Form1->Runner.stop();
    // The exposure is ended through the stop icon's handler, so its own teardown runs instead of
    // just resetting a flag.
    if (Form1->ExposureRunning) Form1->Image6Click();
    ClosePort(Form1->PortHandle);
    releaseParallelPort();
    {
        // The blocker lives only inside these braces, so only this check skips the radio button's
        // handler.
        QSignalBlocker b1(Form13->RadioButton1);
        Form13->RadioButton1->setChecked(true);
    }
    chooseSerialRow(-1);
    chooseParallelRow(-1);
    Form13->ComboBox1->setEnabled(true);
    Form13->ComboBox2->setEnabled(false);
    PortMode = 0;
    LptAddress = 0;
    ShutterLineState = false;
    Form1->PortNumber = 1;
    Form1->Tasks.clear();
    Form1->ListBox1->clear();
    Form1->CheckBox1->setChecked(false);
    for (QSpinBox* s : {Form1->SpinEdit1, Form1->SpinEdit2, Form1->SpinEdit3, Form1->SpinEdit4})
        s->setValue(0);
    lines().reset();
    scriptedUi().clear();
    // An ASSERT in SetUp ends the test when a line run is still active after all the resets.
    ASSERT_EQ(activeLineRuns(), 0);
}

void AcquisitionTest::TearDown()
{
    Form1->Runner.stop();
    if (Form1->ExposureRunning) Form1->Image6Click();
    for (Form* f : std::initializer_list<Form*>{Form38, Form1, Form4, Form11}) f->Hide();
    ClosePort(Form1->PortHandle);
    releaseParallelPort();
    PortMode = 0;
}

void AcquisitionTest::chooseSerialRow(int row)
{
    QSignalBlocker block(Form13->ComboBox1);
    Form13->ComboBox1->setCurrentIndex(row);
}

void AcquisitionTest::chooseParallelRow(int row)
{
    QSignalBlocker block(Form13->ComboBox2);
    Form13->ComboBox2->setCurrentIndex(row);
}

void AcquisitionTest::checkSerial() { Form13->RadioButton1->setChecked(true); }

void AcquisitionTest::checkParallel() { Form13->RadioButton2->setChecked(true); }

} // namespace orv::test
