// Camera control's colour schemes, the night-colours, clock and timer windows, tool tips and
// the menu commands that show windows.

#include <QAction>
#include <QChartView>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "acquisition/clock.h"
#include "acquisition/windows/colour_scheme.h"
#include "acquisition/windows/control_widgets.h"
#include "acquisition_fixture.h"
#include "frame/forms.h"

using namespace orv;
using orv::test::scriptedUi;

namespace {

// Reads the colour a palette role resolves to on the widget, so the checks see the palette that
// the scheme change produced.
QColor role(QWidget* w, QPalette::ColorRole r) { return w->palette().color(r); }

// Form1 and the other forms are shared by all tests. The fixture therefore sets known night
// colours before each test and restores the normal scheme afterwards.
class CameraWindows : public orv::test::AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        // Stored colours are blue-green-red integers with red in the low byte, so 64 gives
        // QColor(64, 0, 0) and 0x202020 gives a dark grey.
        Form1->NightWindowColor = 64;
        Form1->NightFontColor = 0xA0A0A0;
        Form1->NightBackgroundColor = 0x202020;
        Form1->NightProgressColor = 128;
    }
    void TearDown() override
    {
        // Restoring the normal scheme and hiding the clock and night-colours windows stops a
        // failed check from carrying night colours or open windows into later tests.
        Form1->Normal1Click();
        Form3->Hide();
        Form5->Hide();
        AcquisitionTest::TearDown();
    }
};

} // namespace

TEST(SchemeColours, StoredColoursAreBlueGreenRed)
{
    // The low byte is red, the middle byte green and the high byte blue: 11789567 is 0xB3E4FF,
    // which gives red 0xFF, green 0xE4 and blue 0xB3.
    EXPECT_EQ(colorFromBgr(64), QColor(64, 0, 0)) << "night window colour 64 is a dark red";
    EXPECT_EQ(colorFromBgr(11789567), QColor(0xFF, 0xE4, 0xB3));
    EXPECT_EQ(colorFromBgr(0xA0A0A0), QColor(0xA0, 0xA0, 0xA0));
    // Converting back puts red in the low byte again, so (1, 2, 3) becomes 0x030201, and a round
    // trip returns the same integer.
    EXPECT_EQ(bgrFromColor(QColor(1, 2, 3)), 0x030201);
    EXPECT_EQ(bgrFromColor(colorFromBgr(0x123456)), 0x123456);
}

TEST_F(CameraWindows, NightSchemeRecoloursTheAcquisitionWindows)
{
    Form1->Show();
    // Clearing the recorded port calls means the last check sees only calls made while the scheme
    // changes and the window is shown again.
    lines().calls.clear();
    Form1->Night1Click();
    // The expected colours follow from SetUp: 64 and 128 are pure reds, and 0xA0A0A0 and 0x202020
    // are greys, so byte order does not change them.
    const QColor window(64, 0, 0), font(0xA0, 0xA0, 0xA0), field(0x20, 0x20, 0x20), bar(128, 0, 0);
    EXPECT_EQ(role(Form1, QPalette::Window), window);
    EXPECT_EQ(role(Form1, QPalette::WindowText), font);
    EXPECT_EQ(role(Form1->Label5, QPalette::WindowText), font) << "captions follow the window's font";
    // Lists, file lists and spin boxes of both the main window and the clock window take the night
    // field colour as Base and the font colour as Text.
    for (QWidget* w : std::initializer_list<QWidget*>{Form1->ListBox1, Form1->FileListBox1, Form1->ListBox2,
                                                      Form1->SpinEdit1, Form1->SpinEdit4,
                                                      Form3->SpinEdit1, Form3->SpinEdit2}) {
        EXPECT_EQ(role(w, QPalette::Base), field) << w->objectName().toStdString();
        EXPECT_EQ(role(w, QPalette::Text), font) << w->objectName().toStdString();
    }
    EXPECT_EQ(role(Form1->Gauge1, QPalette::Highlight), bar);
    EXPECT_EQ(role(Form1->Gauge1, QPalette::Base), field);
    for (Form* f : std::initializer_list<Form*>{Form3, Form4, Form6, Form9, Form10})
        EXPECT_EQ(role(f, QPalette::Window), window) << f->objectName().toStdString();
    EXPECT_EQ(Form10->Chart1->chart()->backgroundBrush().color(), window);
    EXPECT_TRUE(Form1->Night1->isChecked());
    EXPECT_FALSE(Form1->Normal1->isChecked());
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(lines().calls.isEmpty()) << "showing the window again leaves the open port alone";

    // Returning to normal uses the platform button-face and field colours, black text and a blue
    // progress bar, and moves the menu check mark back.
    Form1->Normal1Click();
    EXPECT_EQ(role(Form1, QPalette::Window), buttonFaceColour());
    EXPECT_EQ(role(Form1, QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(role(Form1->ListBox1, QPalette::Base), fieldColour());
    EXPECT_EQ(role(Form1->Gauge1, QPalette::Highlight), QColor(Qt::blue));
    EXPECT_EQ(role(Form9, QPalette::Window), buttonFaceColour());
    EXPECT_EQ(Form10->Chart1->chart()->backgroundBrush().color(), buttonFaceColour());
    EXPECT_TRUE(Form1->Normal1->isChecked());
    EXPECT_FALSE(Form1->Night1->isChecked());
}

TEST_F(CameraWindows, NightColoursWindowChangesAColourAndReappliesTheNightScheme)
{
    // Before any change, the night-colours window shows the window colour 64 that SetUp stored.
    EXPECT_EQ(role(Form5->Panel1, QPalette::Window), QColor(64, 0, 0));
    Form1->Night1Click();
    // The scripted colour dialog answers (1, 2, 3). The click stores this as 0x030201 and, because
    // night mode is on, repaints the main window at once.
    scriptedUi().colorAnswers.push_back(QColor(1, 2, 3));
    Form5->Panel1Click();
    EXPECT_EQ(Form1->NightWindowColor, 0x030201);
    EXPECT_EQ(role(Form5->Panel1, QPalette::Window), QColor(1, 2, 3));
    EXPECT_EQ(role(Form1, QPalette::Window), QColor(1, 2, 3));

    // Cancelled: nothing changes. In normal mode the scheme is not applied.
    Form5->Panel4Click();
    EXPECT_EQ(Form1->NightProgressColor, 128);
    // In normal mode a chosen colour is still stored, here as 0x090909, but the list keeps the
    // normal field colour.
    Form1->Normal1Click();
    scriptedUi().colorAnswers.push_back(QColor(9, 9, 9));
    Form5->Panel3Click();
    EXPECT_EQ(Form1->NightBackgroundColor, 0x090909);
    EXPECT_EQ(role(Form1->ListBox1, QPalette::Base), fieldColour());
    // Form5 outlives this test, so its first panel is painted back with the SetUp value 64 for the
    // tests that follow.
    TForm5::setPanelColour(Form5->Panel1, 64);
}

TEST_F(CameraWindows, ClockShowsLocalAndShiftedTimesWhileVisible)
{
    // A fixed clock at 22:15 makes the shown times exact. The previous clock is kept so it can be
    // restored at the end.
    FixedClock fixed(QDateTime(QDate(2024, 8, 1), QTime(22, 15, 0)));
    const Clock* previous = setClock(&fixed);
    Form3->Label1->clear();
    // While the clock window is hidden, a timer tick leaves the cleared label empty.
    Form3->Timer1Timer();
    EXPECT_TRUE(Form3->Label1->text().isEmpty()) << "a hidden clock does nothing";

    Form1->Clock1Click();
    EXPECT_TRUE(Form3->Visible());
    EXPECT_TRUE(Form1->Clock1->isChecked());
    // SpinEdit1 shifts the second label and SpinEdit2 the third, both in hours. 22:15 plus 1.5 h
    // is 23:45, and 22:15 minus 23 h is 23:15 of the previous day, shown as 23:15.
    Form3->SpinEdit1->setValue(1.5);
    Form3->SpinEdit2->setValue(-23);
    Form3->Timer1Timer();
    EXPECT_EQ(Form3->Label1->text(), timeText(QTime(22, 15, 0)));
    EXPECT_EQ(Form3->Label2->text(), timeText(QTime(23, 45, 0)));
    EXPECT_EQ(Form3->Label3->text(), timeText(QTime(23, 15, 0)));

    // Closing the window also unchecks its menu item. Two menu clicks in a row then show and hide
    // it again, so it ends hidden and unchecked.
    Form3->close();
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form1->Clock1->isChecked());
    Form1->Clock1Click();
    Form1->Clock1Click();
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form1->Clock1->isChecked());
    // The offsets and the clock go back to their defaults, so later tests see unshifted local
    // time.
    Form3->SpinEdit1->setValue(0);
    Form3->SpinEdit2->setValue(0);
    setClock(previous);
}

TEST_F(CameraWindows, BalloonTipsFollowShowTips)
{
    Form1->Show();
    const QPoint at(2, 2);
    // A tooltip help event at a point inside the port label asks for a balloon. The event carries
    // both the local and the global position.
    QHelpEvent help(QEvent::ToolTip, at, Form1->Label5->mapToGlobal(at));
    EXPECT_TRUE(QCoreApplication::sendEvent(Form1->Label5, &help));
    ASSERT_NE(Form1->Tips->balloon(), nullptr);
    EXPECT_TRUE(Form1->Tips->balloon()->isVisible());
    EXPECT_TRUE(Form1->Tips->balloonText().contains("Click port adress to change Port settings"));
    // The balloon is hidden first so the next check can tell whether the second event shows it
    // again.
    Form1->Tips->balloon()->hide();

    // Turning tips off clears ShowTips and the check mark, and the same help event then shows no
    // balloon. A second click turns tips back on for later tests.
    Form1->ShowTips1Click();
    EXPECT_FALSE(Form1->ShowTips);
    EXPECT_FALSE(Form1->ShowTips1->isChecked());
    QHelpEvent again(QEvent::ToolTip, at, Form1->Label5->mapToGlobal(at));
    QCoreApplication::sendEvent(Form1->Label5, &again);
    EXPECT_FALSE(Form1->Tips->balloon()->isVisible());
    Form1->ShowTips1Click();
    EXPECT_TRUE(Form1->ShowTips);
    EXPECT_TRUE(Form1->ShowTips1->isChecked());
}

TEST_F(CameraWindows, MenusShowTheirWindowsAndHelpNamesTheHomepage)
{
    // The port settings window opens from its menu item and also from a click on the port label.
    // Button1 closes it.
    Form1->Portsettings1Click();
    EXPECT_TRUE(Form13->Visible());
    Form13->Button1Click();
    EXPECT_FALSE(Form13->Visible());
    Form1->Label5Click();
    EXPECT_TRUE(Form13->Visible());
    Form13->Hide();
    Form1->NightColors1Click();
    EXPECT_TRUE(Form5->Visible());
    Form1->AddSeries2Click();
    EXPECT_TRUE(Form33->Visible());
    Form33->Hide();
    EXPECT_FALSE(Form1->ExternalConverter1->isVisible());

    // The help command names the homepage in one information message. The image click opens the
    // same address, which the scripted UI records.
    Form1->Help1Click();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Information);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains("https://orvantica.org/"));
    Form1->Image11Click();
    ASSERT_EQ(scriptedUi().openedUrls.size(), 1u);
    EXPECT_EQ(scriptedUi().openedUrls[0], QUrl("https://orvantica.org/"));
}

TEST_F(CameraWindows, PhotoButtonWaitsForCreation)
{
    // While CameraControlReady is false, the photo button starts no exposure. The flag is set back
    // afterwards for the other tests.
    Form1->CameraControlReady = false;
    Form1->Image1Click();
    EXPECT_FALSE(Form1->ExposureRunning);
    Form1->CameraControlReady = true;
}

TEST_F(CameraWindows, CameraControlAndPortSettingsOpenCentredOnTheDesktop)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Each window is first moved to the top-left of the available area, so a centred frame proves
    // that Show recentres it. The 2-pixel tolerance allows for rounding with odd sizes.
    const QPoint centre = screen->availableGeometry().center();
    for (Form* window : std::initializer_list<Form*>{Form1, Form13}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->Hide();
        window->move(screen->availableGeometry().topLeft());  // where the user left it
        window->Show();
        const QPoint shown = window->frameGeometry().center();
        EXPECT_LE((shown - centre).manhattanLength(), 2) << shown.x() << "," << shown.y();
        window->Hide();
    }
}
