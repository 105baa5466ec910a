// The video capture window with a scripted frame source, a fixed clock and the recording shutter
// lines: connecting, the motion trigger firing camera control, size changes, saves and their
// names, failure boxes, the refresh rate, the volume slider and the driver dialogs.

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "acquisition/clock.h"
#include "acquisition/windows/control_widgets.h"
#include "acquisition_fixture.h"
#include "frame/forms.h"
#include "frame/shutdown.h"
#include "platform/master_volume.h"
#include "platform/video_source_fake.h"
#include "support/reference.h"

using namespace orv;
using orv::test::scriptedUi;

namespace {

// Each test starts with the fake frame source and fake master volume in place, the fixed clock
// installed, camera control marked ready, the window reset to one known state, and the recorded
// shutter-line calls and scripted box texts cleared.
class VideoCapture : public orv::test::AcquisitionTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, because everything below works on the forms it provides.
        AcquisitionTest::SetUp();
        // A serial port is open, so the recording lines show what the camera sees.
        chooseSerialRow(0);
        Form13->ComboBox1Change();
        // setClock and setMasterVolume return what they replace; the fixture keeps both so
        // TearDown can put them back.
        previousClock_ = setClock(&clock_);
        previousVolume_ = setMasterVolume(&volume_);
        // A motion change fires the camera only while this flag is set;
        // MotionFiresTheCameraForTheChosenSeconds clears it once to check that.
        Form1->CameraControlReady = true;
        // Set before resetWindow, which writes this folder into the directory edit.
        folder_ = test::referenceWorkFolder(QStringLiteral("video_output"));
        resetWindow();
        // Cleared after the steps above, so any line calls or boxes they produced are not counted
        // by a test's expectations.
        lines().calls.clear();
        scriptedUi().clear();
    }

    void TearDown() override
    {
        // The window is switched off and its timer stopped before the previous volume and clock
        // come back, undoing SetUp in reverse order.
        Form26->JvSwitch1->setChecked(false);
        Form26->Timer2->stop();
        Form26->Hide();
        setMasterVolume(previousVolume_);
        setClock(previousClock_);
        // A test's modal hook captures that test's locals by reference, so it must not outlive the
        // test.
        scriptedUi().onModal = nullptr;
        AcquisitionTest::TearDown();
    }

    // Puts every control the tests touch into one state: the sixteen listed boxes off, JvCheckBox7
    // and JvCheckBox8 on, three radio buttons chosen, the edits, slider and tracker set, and the
    // output folder given with its closing separator.
    void resetWindow()
    {
        TForm26* f = Form26;
        f->JvSwitch1->setChecked(false);
        f->Timer2->stop();
        for (QCheckBox* c : {f->CheckBox8, f->CheckBox3, f->CheckBox4, f->JvCheckBox10, f->JvCheckBox2, f->JvCheckBox3,
                             f->JvCheckBox6, f->JvCheckBox4, f->JvCheckBox5, f->CheckBox1, f->CheckBox5, f->JvCheckBox1,
                             f->CheckBox2, f->JvCheckBox9, f->CheckBox6, f->CheckBox7})
            c->setChecked(false);
        f->JvCheckBox7->setChecked(true);
        f->JvCheckBox8->setChecked(true);
        f->JvRadioButton1->setChecked(true);
        f->JvRadioButton4->setChecked(true);
        f->RadioButton1->setChecked(true);
        f->JvxSlider2->setValue(0);
        f->DsEdit1->setValue(20);
        f->DsEdit2->setValue(2);
        f->DsEdit4->setValue(2);
        // The refresh rate: 10 gives a timer interval of 100 ms, as ConnectingAndTheRefreshRate
        // checks.
        f->JvTracker3->setValue(10);
        f->JvDirectoryEdit1->setText(folder_ + QLatin1Char('/'));
        f->JvLED1->setOn(false);
        // A save requested but not yet written would otherwise be carried out on the next test's
        // first tick.
        f->Processor.SaveOriginalPending = f->Processor.SaveProcessedPending = f->Processor.SaveDensitogramPending =
            false;
    }

    // Switches on and runs `n` ticks.
    void connectAndTick(int n)
    {
        Form26->JvSwitch1->setChecked(true);
        ticks(n);
    }
    void ticks(int n)
    {
        // Ticks call the timer slot directly rather than waiting for the timer, so each frame is
        // handled at once and in the order the test queues it.
        for (int i = 0; i < n; ++i) Form26->Timer2Timer();
    }
    // How many boxes showed exactly this text.
    int count(const QString& text) const { return int(scriptedUi().texts().count(text)); }

    ScopedFakeFrameSource fake_;
    // A reference into fake_; it works only because fake_ is declared, and so initialised, before
    // it.
    FakeFrameSource& source = fake_.source;
    FakeMasterVolume volume_;
    // Day 38917 (19 July 2006) at noon: time stamp 50000.
    FixedClock clock_{QDateTime(QDate(2006, 7, 19), QTime(12, 0, 0))};
    const Clock* previousClock_ = nullptr;
    MasterVolume* previousVolume_ = nullptr;
    QString folder_;
};

TEST_F(VideoCapture, MotionFiresTheCameraForTheChosenSeconds)
{
    Form26->DsEdit3->setValue(3);
    EXPECT_EQ(Form1->SpinEdit1->value(), 3) << "the seconds go to camera control";
    Form26->CheckBox6->setChecked(true);
    Form26->CheckBox7->setChecked(true);
    // A bright scene, the same scene, one changed by 1 % (under 2 %), one changed by 25 %.
    source.queueFilled(32, 24, qRgb(200, 200, 200), 2);
    QImage small(32, 24, QImage::Format_RGB32), large(32, 24, QImage::Format_RGB32);
    small.fill(qRgb(200, 200, 200));
    large.fill(qRgb(200, 200, 200));
    for (int x = 0; x < 7; ++x) small.setPixel(x, 0, qRgb(0, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 32; ++x) large.setPixel(x, y, qRgb(0, 0, 0));
    source.frames.push_back(small);
    source.frames.push_back(large);

    // Three ticks take the bright frame, its copy and the small change; none of them raises the
    // line.
    connectAndTick(3);
    EXPECT_TRUE(source.connected);
    EXPECT_TRUE(Form26->Timer2->isActive());
    EXPECT_FALSE(lines().serialHigh()) << "a bright first frame only sets the reference";
    EXPECT_FALSE(Form1->ExposureRunning);
    // The fourth tick takes the 25 % change.
    ticks(1);
    EXPECT_TRUE(lines().serialHigh());
    EXPECT_EQ(Form1->ExposureSeconds, 3);
    QString trace;
    // Bounded at 10 steps so an exposure that never ends fails the comparison instead of looping
    // forever.
    while (Form1->ExposureRunning && trace.size() < 10) {
        Form1->Timer1Timer();
        trace += lines().serialHigh() ? 'H' : 'L';
    }
    // The line is high on three Timer1 ticks, matching ExposureSeconds, and low on the tick after
    // which ExposureRunning is false.
    EXPECT_EQ(trace, QStringLiteral("HHHL"));

    // The same change while camera control is not ready fires nothing.
    Form1->CameraControlReady = false;
    // The small and large frames are replayed, so the same 25 % change reaches the window.
    source.frames = {small, large};
    ticks(2);
    EXPECT_FALSE(lines().serialHigh());
    Form1->CameraControlReady = true;

    // The end of the program stops the trigger for good.
    endShutterUse();
    EXPECT_FALSE(Form26->Timer2->isActive());
    EXPECT_FALSE(Form26->CheckBox7->isChecked());
}

TEST_F(VideoCapture, FrameSizeChangeWithAverageAndMarker)
{
    Form26->JvCheckBox5->setChecked(true);
    Form26->CheckBox1->setChecked(true);
    Form26->CheckBox5->setChecked(true);
    source.queueFilled(640, 480, qRgb(10, 20, 30), 3);
    connectAndTick(1);
    // The tracker's maximum is the frame height less one, 480 − 1.
    EXPECT_EQ(Form26->JvTracker2->maximum(), 479);
    Form26->JvTracker2->setValue(479);
    ticks(1);
    EXPECT_EQ(Form26->FrameBitmap.pixel(3, 479), qRgb(255, 0, 0)) << "an average of two is shown";
    // After the new size, only the row chosen on the tracker is marked, as the check of row 699
    // shows.
    source.queueFilled(1280, 720, qRgb(40, 50, 60), 3);
    ticks(2);
    EXPECT_EQ(Form26->FrameBitmap.size(), QSize(1280, 720));
    EXPECT_EQ(Form26->JvTracker2->maximum(), 719);
    EXPECT_EQ(Form26->Processor.AverageCount, 1) << "the average restarted with the new size";
    Form26->JvTracker2->setValue(700);
    ticks(1);
    EXPECT_EQ(Form26->FrameBitmap.pixel(0, 700), qRgb(255, 0, 0));
    EXPECT_EQ(Form26->FrameBitmap.pixel(0, 699), qRgb(40, 50, 60));
    // Back to the small size: the row is limited to the last one.
    source.frames.clear();
    source.queueFilled(640, 480, qRgb(10, 20, 30), 2);
    ticks(2);
    // The value 700 no longer fits 480 rows and is brought down to the new maximum.
    EXPECT_EQ(Form26->JvTracker2->value(), 479);
    EXPECT_EQ(Form26->FrameBitmap.pixel(0, 479), qRgb(255, 0, 0));
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(VideoCapture, CaptureSavesStampedBitmapsThatPillowReads)
{
    // Red runs 0 to 225 across and green 0 to 210 down, so almost every pixel differs and a
    // shifted or flipped save shows up.
    QImage frame(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) frame.setPixel(x, y, qRgb(x * 15, y * 30, 99));
    source.frames.push_back(frame);
    Form26->JvRadioButton2->setChecked(true);  // processed frames are grey
    Form26->JvCheckBox9->setChecked(true);
    connectAndTick(1);
    // The save is only requested: the LED stays off until the next tick writes the files.
    Form26->DsFancyButton5Click();
    EXPECT_FALSE(Form26->JvLED1->isOn());
    EXPECT_TRUE(Form26->CheckBox1->isChecked()) << "saving the densitogram shows it";
    ticks(1);
    EXPECT_TRUE(Form26->JvLED1->isOn());
    // The name is the fixed clock's day and time stamp, 38917 followed by 50000.
    const QString base = folder_ + QStringLiteral("/3891750000");
    for (const char* suffix : {"_ori.bmp", "_proc.bmp", "_dens.bmp"})
        EXPECT_TRUE(QFile::exists(base + QLatin1String(suffix))) << suffix;
    const QImage processed = Form26->FrameBitmap;

    // The same stamp again: the first names are kept, the new files get "_1". A folder typed
    // without its closing separator works the same.
    Form26->JvDirectoryEdit1->setText(folder_);
    // With JvCheckBox9 cleared, only the original and processed frames get "_1" files, and the
    // folder then holds the three first files plus two: five.
    Form26->JvCheckBox9->setChecked(false);
    Form26->DsFancyButton5Click();
    ticks(1);
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("_ori_1.bmp")));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("_proc_1.bmp")));
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files).size(), 5);

    // Pillow reads them as the frames.
    const auto writeRgb = [&](const QString& name, const QImage& f) {
        QFile out(folder_ + QLatin1Char('/') + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                const QRgb p = f.pixel(x, y);
                const char rgb[3] = {char(qRed(p)), char(qGreen(p)), char(qBlue(p))};
                out.write(rgb, 3);
            }
    };
    writeRgb(QStringLiteral("original.rgb"), frame);
    writeRgb(QStringLiteral("processed.rgb"), processed);
    // The densitogram's entry has a JSON null and no raw file; the other three name the frame each
    // bitmap must match.
    QJsonArray saved{QJsonObject{{"bmp", base + "_ori.bmp"}, {"rgb", "original.rgb"}},
                     QJsonObject{{"bmp", base + "_ori_1.bmp"}, {"rgb", "original.rgb"}},
                     QJsonObject{{"bmp", base + "_proc.bmp"}, {"rgb", "processed.rgb"}},
                     QJsonObject{{"bmp", base + "_dens.bmp"}, {"rgb", QJsonValue()}}};
    QFile index(folder_ + QStringLiteral("/saved.json"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(QJsonDocument(saved).toJson());
    index.close();
    // An exit code of 0 passes; the script's output is printed when it does not.
    const auto r = test::runReferenceCheck(QStringLiteral("video_frame_check.py"), {QStringLiteral("saved"), folder_});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    // A folder that does not exist: the write is reported.
    Form26->JvDirectoryEdit1->setText(folder_ + QStringLiteral("/missing/"));
    Form26->JvCheckBox8->setChecked(false);
    Form26->DsFancyButton5Click();
    ticks(1);
    // Exactly one box is expected, naming the original's file in the missing folder.
    EXPECT_EQ(scriptedUi().texts(),
              QStringList{QStringLiteral("Could not write ") + folder_ + QStringLiteral("/missing/3891750000_ori.bmp")});
    EXPECT_TRUE(Form26->Timer2->isActive()) << "frames go on after the box";
}

TEST_F(VideoCapture, FramesNeverTouchTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
    source.queueFilled(8, 6, qRgb(1, 2, 3));
    Form26->JvCheckBox1->setChecked(true);
    // Fifty ticks with JvCheckBox1 set must leave the text placed in the clipboard above
    // unchanged.
    connectAndTick(50);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
}

TEST_F(VideoCapture, OneBoxPerFailureAndConnection)
{
    source.queueFilled(8, 6, qRgb(1, 2, 3));
    source.deviceFails = true;
    const QString grab = QStringLiteral("Orvantica: \"Copy to clipboard\" error");
    // Five failing ticks still show only one box.
    connectAndTick(5);
    EXPECT_EQ(count(grab), 1);
    EXPECT_TRUE(Form26->Timer2->isActive()) << "paused only while the box is open";
    source.deviceFails = false;
    // A different failure has its own text, again shown once over three ticks.
    source.conversionFails = true;
    ticks(3);
    EXPECT_EQ(count(QStringLiteral("Orvantica: Assign to clipboard error")), 1);
    // A new connection shows a failure again.
    source.conversionFails = false;
    source.deviceFails = true;
    // Switching off and on starts a new connection, so the same device failure shows a second box.
    Form26->JvSwitch1->setChecked(false);
    connectAndTick(3);
    EXPECT_EQ(count(grab), 2);
    // No frame yet is no failure.
    source.deviceFails = false;
    // With no frames queued the source has nothing to hand over, which must not count as a
    // failure.
    source.frames.clear();
    scriptedUi().clear();
    ticks(3);
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(VideoCapture, ConnectingAndTheRefreshRate)
{
    // The interval is 1000 ms divided by the rate, truncated: 1000 / 16 = 62.5 gives 62 and 1000 /
    // 3 gives 333.
    for (const auto& [rate, ms] : {std::pair{25, 40}, std::pair{16, 62}, std::pair{3, 333}, std::pair{10, 100}}) {
        Form26->JvTracker3->setValue(rate);
        EXPECT_EQ(Form26->Timer2->interval(), ms) << rate;
    }
    // "connect only": the picture without frame processing.
    Form26->CheckBox8->setChecked(true);
    Form26->JvSwitch1->setChecked(true);
    EXPECT_TRUE(source.connected);
    EXPECT_FALSE(Form26->Timer2->isActive());
    EXPECT_TRUE(source.calls.contains(QStringLiteral("preview on")));
    Form26->JvSwitch1->setChecked(false);
    EXPECT_FALSE(source.connected);
    // A failed connection: a box, the switch back off, no frames.
    Form26->CheckBox8->setChecked(false);
    // The failed connection shows the box and leaves the switch off and the timer stopped.
    source.connectFails = true;
    Form26->JvSwitch1->setChecked(true);
    EXPECT_EQ(scriptedUi().texts(), QStringList{QStringLiteral("Orvantica: Connection error")});
    EXPECT_FALSE(Form26->JvSwitch1->isChecked());
    EXPECT_FALSE(Form26->Timer2->isActive());
}

TEST_F(VideoCapture, VolumeSliderAndDriverDialogs)
{
    volume_.level = 40;
    Form26->Show();
    // Showing the window reads the level into the slider without setting it, so nothing is written
    // back.
    EXPECT_TRUE(Form26->JvxSlider1->isEnabled());
    EXPECT_EQ(Form26->JvxSlider1->value(), 40);
    EXPECT_TRUE(volume_.sets.empty());
    // Moving the slider writes its value to the mixer once.
    Form26->JvxSlider1->setValue(55);
    EXPECT_EQ(volume_.sets, std::vector<int>{55});
    Form26->Hide();
    // An empty level stands for no mixer, which disables the slider.
    volume_.level.reset();
    Form26->Show();
    EXPECT_FALSE(Form26->JvxSlider1->isEnabled()) << "no mixer";
    Form26->Hide();

    // Both buttons show the same box for the fake source, one each.
    Form26->DsFancyButton2Click();
    Form26->DsFancyButton4Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList(2, QStringLiteral("Not available for this video source.")));

    // "Format..." lists the device's formats; the chosen one is set and the frame follows it.
    source.formatList = {{QSize(640, 480), QStringLiteral("YUYV"), 30, 30},
                         {QSize(320, 240), QStringLiteral("MJPEG"), 15, 30}};
    source.queueFilled(640, 480, qRgb(5, 5, 5));
    connectAndTick(1);
    QStringList listed;
    // Records the list's lines, picks the second row and confirms the dialog, as a user would.
    scriptedUi().onModal = [&](Form& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        list->setCurrentRow(1);
        return int(mrOk);
    };
    // No tick follows the click, so the 320 × 240 frame and the tracker maximum of 239 come from
    // the click itself.
    source.frames.clear();
    source.queueFilled(320, 240, qRgb(5, 5, 5));
    Form26->DsFancyButton3Click();
    EXPECT_EQ(listed, (QStringList{"640 x 480, YUYV, 30 fps", "320 x 240, MJPEG, 15-30 fps"}));
    EXPECT_TRUE(source.calls.contains(QStringLiteral("format 1")));
    EXPECT_EQ(Form26->FrameBitmap.size(), QSize(320, 240));
    EXPECT_EQ(Form26->JvTracker2->maximum(), 239);

    // "Source..." lists the devices by name and path.
    listed.clear();
    // The same hook records this dialog's list; the fake source offers one device.
    Form26->DsFancyButton1Click();
    EXPECT_EQ(listed, QStringList{"Fake camera (/dev/video0)"});
}

} // namespace
