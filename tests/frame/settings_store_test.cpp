// The settings file and the recent-files file: every line with its control, the restore
// semantics, bad and missing files.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/converter_choice_window.h"
#include "acquisition/windows/converter_window.h"
#include "acquisition/windows/night_colors_window.h"
#include "acquisition/windows/port_settings_window.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "frame/language_window.h"
#include "frame/settings_store.h"
#include "frame/settings_window.h"
#include "pixelops/windows/add_text_window.h"
#include "platform/radio_group.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

using namespace orv;
using namespace orv::test;

namespace {

// ProgramFolder is joined without a separator, here and for "converters/" below, so it must end
// with one for these to lie inside it.
QString settingsPath() { return Form1->ProgramFolder + QStringLiteral("settings.txt"); }
QString recentPath() { return Form1->ProgramFolder + QStringLiteral("MRU.txt"); }

// Lists that other windows fill get placeholder items here, so that indices can be stored.
void ensureItems(QComboBox* combo, int count)
{
    while (combo->count() < count) combo->addItem(QStringLiteral("item %1").arg(combo->count()));
}

// Every control of the settings file at the values the window layouts give them.
void resetControls()
{
    // The Form objects are shared by every test in the binary, so TearDown also calls this to keep
    // one test's values from reaching the next.
    Form1->NightWindowColor = 64;
    Form1->NightFontColor = 0xA0A0A0;
    Form1->NightBackgroundColor = 0x202020;
    Form1->NightProgressColor = 128;
    Form7->ConverterPath.clear();
    Form7->SavedConverterPath.clear();
    Form7->SavedConverterChoice = 0;
    Form7->RadioGroup1->setItemIndex(0);
    Form4->Edit1->setText("Enter observer's name");
    Form4->Edit2->setText("Enter observed object name");
    Form4->Edit3->setText("Enter telescope name and parameters");
    Form4->Edit4->setText("Enter comment");
    Form4->CheckBox1->setChecked(true);
    for (QCheckBox* b : {Form4->CheckBox2, Form4->CheckBox3, Form4->CheckBox4, Form4->CheckBox5}) b->setChecked(false);
    Form4->RadioGroup1->setItemIndex(1);
    Form4->TrackBar1->setValue(10);
    Form4->DirectoryListFolder.clear();
    Form4->ComboBox1->setCurrentIndex(0);
    // The mask follows the combo text, as reading the settings sets it, so a round trip starts
    // from matching values.
    Form4->FileListMask = Form4->ComboBox1->currentText();
    Form13->RadioButton1->setChecked(true);
    Form13->ComboBox1->setCurrentIndex(0);
    Form13->ComboBox2->setCurrentIndex(0);
    Form20->ClipboardCounter = 0;
    Form11->OpenDialog1.FileName.clear();
    Form11->OpenDialog2.FileName.clear();
    Form1->ShowTips = true;
    Form1->ShowTips1->setChecked(true);
    Form85->CheckBox1->setChecked(false);
    Form85->SpinEdit1->setValue(2);
    Form85->RadioButton1->setChecked(true);
    Form85->RadioButton4->setChecked(true);
    Form84->Edit2->clear();
    Form11->FileListFolder.clear();
    Form11->ComboBox1->setCurrentIndex(0);
    Form85->CheckBox2->setChecked(true);
    Form85->CheckBox3->setChecked(true);
    Form85->SpinEdit2->setValue(10);
    Form102->ComboBox1->setCurrentIndex(0);
    Form102->LanguageIndex = 0;
    Form85->SelectionDockFlag = false;
    Form11->MRUFiles1.clear();
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Both files are deleted first, so each test starts without a settings file; the lists are
    // filled before resetControls because it and the restore set indices on them.
    void SetUp() override
    {
        scriptedUi().clear();
        QFile::remove(settingsPath());
        QFile::remove(recentPath());
        ensureItems(Form13->ComboBox1, 8);
        ensureItems(Form13->ComboBox2, 4);
        ensureItems(Form11->ComboBox1, 10);
        ensureItems(Form102->ComboBox1, 3);
        resetControls();
    }

    void TearDown() override { resetControls(); }

    // A settings file written from the current controls, with some lines (1-based) replaced.
    static QByteArray savedWithLines(const std::vector<std::pair<int, QByteArray>>& replaced)
    {
        // Split on '\n' only, so each line keeps its '\r'; a replaced line gets its '\r' back, so
        // the CRLF line ends stay. n is 1-based, as in the error messages.
        Form1->SaveSettings1();
        QList<QByteArray> lines = fileBytes(settingsPath()).split('\n');
        for (const auto& [n, text] : replaced) lines[n - 1] = text + '\r';
        return lines.join('\n');
    }
};

// Leading whitespace is skipped and text after a following space is ignored, but digits directly
// followed by a letter or a dot are refused; values outside int are refused, while -2147483648
// still fits.
TEST(SettingsParsing, IntegersAndBooleans)
{
    const struct {
        const char* line;
        std::optional<int> value;
    } integers[] = {
        {"12", 12},  {" 12", 12}, {"12 abc", 12},       {"-1", -1},          {"+5", 5},
        {"\t7", 7},  {"abc", {}}, {"", {}},             {"   ", {}},         {"12abc", {}},
        {"-", {}},   {"1.5", {}}, {"99999999999", {}},  {"-2147483648", -2147483648},
    };
    for (const auto& r : integers) EXPECT_EQ(parseSettingInteger(r.line), r.value) << '"' << r.line << '"';

    const struct {
        const char* line;
        bool value;
    } booleans[] = {{"TRUE", true}, {"true", false}, {"True", false}, {"TRUE ", false}, {" TRUE", false}, {"FALSE", false}, {"", false}};
    // Only the exact upper-case "TRUE" is true; other casing and surrounding spaces read as false,
    // not as an error.
    for (const auto& r : booleans) EXPECT_EQ(parseSettingBoolean(r.line), r.value) << '"' << r.line << '"';
}

TEST(SettingsParsing, LinesAndLineBreaks)
{
    // CRLF and LF both end a line; a final line break adds no empty last line, while an empty line
    // inside stays.
    EXPECT_EQ(splitTextLines("a\r\nb\nc"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(splitTextLines("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
    // Each line break becomes one space, CRLF counting as one, so a multi-line text fits on one
    // settings line.
    EXPECT_EQ(settingText("two\r\nlines\nand\rmore"), "two lines and more");
    // A name containing a line break is left out rather than written split; every written line
    // ends in CRLF.
    EXPECT_EQ(recentFilesText({"/a.fit", "/bad\nname.fit", "/b.fit"}), QByteArray("/a.fit\r\n/b.fit\r\n"));
}

TEST_F(SettingsStoreTest, EveryLineRoundTrips)
{
    Form1->NightWindowColor = 0x123456;
    Form1->NightFontColor = 0x00FF00;
    Form1->NightBackgroundColor = 7;
    Form1->NightProgressColor = 0x0000FF;
    Form7->ConverterPath = "/opt/conv/raw converter";
    Form7->RadioGroup1->setItemIndex(1);
    Form4->Edit1->setText("Observer");
    Form4->Edit2->setText("M 42");
    Form4->Edit3->setText("Newton 200/1000");
    Form4->Edit4->setText("two\nlines");
    Form4->CheckBox1->setChecked(false);
    for (QCheckBox* b : {Form4->CheckBox2, Form4->CheckBox3, Form4->CheckBox4, Form4->CheckBox5}) b->setChecked(true);
    Form4->RadioGroup1->setItemIndex(4);
    Form4->TrackBar1->setValue(17);
    Form4->DirectoryListFolder = "/data/raw";
    Form4->ComboBox1->setCurrentIndex(2);
    Form4->ComboBox1->setEditText("*.nef");
    Form13->RadioButton2->setChecked(true);
    Form13->ComboBox1->setCurrentIndex(3);
    Form13->ComboBox2->setCurrentIndex(1);
    Form20->ClipboardCounter = 4321;
    Form11->OpenDialog1.FileName = "/a/mix.fit";
    Form11->OpenDialog2.FileName = "/a/open.fit";
    Form1->ShowTips = false;
    Form1->ShowTips1->setChecked(false);
    Form85->CheckBox1->setChecked(true);
    Form85->SpinEdit1->setValue(17);
    Form85->RadioButton2->setChecked(true);
    Form85->RadioButton3->setChecked(true);
    Form84->Edit2->setText("Hello sky");
    Form11->FileListFolder = "/home/astro/pictures";
    Form11->ComboBox1->setCurrentIndex(3);
    Form85->CheckBox2->setChecked(false);
    Form85->CheckBox3->setChecked(false);
    Form85->SpinEdit2->setValue(4);
    Form102->ComboBox1->setCurrentIndex(2);
    Form85->SelectionDockFlag = true;
    Form11->MRUFiles1.setItems({"/b/new.fit", "/b/old.fit"});

    Form1->SaveSettings1();
    const QStringList expected = {
        "1193046", "65280", "7", "255", "/opt/conv/raw converter", "1",
        "Observer", "M 42", "Newton 200/1000", "two lines",
        "FALSE", "TRUE", "TRUE", "TRUE", "TRUE", "not used", "4", "17", "/data/raw", "2", "*.nef",
        "FALSE", "TRUE", "FALSE", "3", "1", "4321",
        "not used since version 2.7", "not used since version 2.7", "/a/mix.fit", "/a/open.fit",
        "FALSE", "TRUE", "17", "FALSE", "TRUE", "TRUE", "FALSE",
        "Hello sky", "/home/astro/pictures", "3", "FALSE", "FALSE", "4", "2", "TRUE"};
    ASSERT_EQ(expected.size(), SettingsLineCount);
    EXPECT_EQ(fileBytes(settingsPath()), joinCrLfLines(expected));
    EXPECT_EQ(fileBytes(recentPath()), QByteArray("/b/new.fit\r\n/b/old.fit\r\n"));

    resetControls();
    // A different name is set before reading and stays afterwards, while the second dialog name
    // stays empty: neither dialog name is read back.
    Form11->OpenDialog1.FileName = "/kept/mix.fit";
    Form85->readsettings();
    EXPECT_TRUE(scriptedUi().messages.empty());

    EXPECT_EQ(Form1->NightWindowColor, 0x123456);
    EXPECT_EQ(Form1->NightFontColor, 0x00FF00);
    EXPECT_EQ(Form1->NightBackgroundColor, 7);
    EXPECT_EQ(Form1->NightProgressColor, 0x0000FF);
    // Reading applies the night colours to Form5's panels with the stored value's low byte as red:
    // 0x123456 becomes red 0x56, green 0x34, blue 0x12, and 0x0000FF full red.
    EXPECT_EQ(Form5->Panel1->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(Form5->Panel4->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The one converter line fills the saved and current paths and the label.
    EXPECT_EQ(Form7->SavedConverterPath, "/opt/conv/raw converter");
    EXPECT_EQ(Form7->ConverterPath, "/opt/conv/raw converter");
    EXPECT_EQ(Form7->Label1->text(), "/opt/conv/raw converter");
    EXPECT_EQ(Form7->SavedConverterChoice, 1);
    EXPECT_EQ(Form7->RadioGroup1->itemIndex(), 1);
    EXPECT_EQ(Form4->Edit1->text(), "Observer");
    EXPECT_EQ(Form4->Edit2->text(), "M 42");
    EXPECT_EQ(Form4->Edit3->text(), "Newton 200/1000");
    EXPECT_EQ(Form4->Edit4->text(), "two lines");
    EXPECT_FALSE(Form4->CheckBox1->isChecked());
    for (QCheckBox* b : {Form4->CheckBox2, Form4->CheckBox3, Form4->CheckBox4, Form4->CheckBox5}) EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(Form4->RadioGroup1->itemIndex(), 4);
    EXPECT_EQ(Form4->TrackBar1->value(), 17);
    EXPECT_EQ(Form4->DirectoryListFolder, "/data/raw");
    EXPECT_EQ(Form4->ComboBox1->currentIndex(), 2);
    // The restored edit text, not the item at index 2, is the current text, and the mask follows
    // it.
    EXPECT_EQ(Form4->ComboBox1->currentText(), "*.nef");
    EXPECT_EQ(Form4->FileListMask, "*.nef");
    EXPECT_TRUE(Form13->RadioButton2->isChecked());
    EXPECT_FALSE(Form13->RadioButton1->isChecked());
    EXPECT_EQ(Form13->ComboBox1->currentIndex(), 3);
    EXPECT_EQ(Form13->ComboBox2->currentIndex(), 1);
    EXPECT_EQ(Form20->ClipboardCounter, 4321);
    EXPECT_EQ(Form11->OpenDialog1.FileName, "/kept/mix.fit");  // written, never restored
    EXPECT_TRUE(Form11->OpenDialog2.FileName.isEmpty());
    EXPECT_FALSE(Form1->ShowTips);
    EXPECT_FALSE(Form1->ShowTips1->isChecked());
    EXPECT_TRUE(Form85->CheckBox1->isChecked());
    EXPECT_EQ(Form85->SpinEdit1->value(), 17);
    EXPECT_TRUE(Form85->RadioButton2->isChecked());
    EXPECT_TRUE(Form85->RadioButton3->isChecked());
    EXPECT_EQ(Form84->Edit2->text(), "Hello sky");
    EXPECT_EQ(Form11->FileListFolder, "/home/astro/pictures");
    EXPECT_EQ(Form11->ComboBox1->currentIndex(), 3);
    EXPECT_FALSE(Form85->CheckBox2->isChecked());
    EXPECT_FALSE(Form85->CheckBox3->isChecked());
    EXPECT_EQ(Form85->SpinEdit2->value(), 4);
    EXPECT_EQ(Form102->LanguageIndex, 2);
    EXPECT_EQ(Form102->ComboBox1->currentIndex(), 0);  // start-up applies the language
    EXPECT_TRUE(Form85->SelectionDockFlag);
    EXPECT_EQ(Form11->MRUFiles1.items(), (QStringList{"/b/new.fit", "/b/old.fit"}));

    // Written again, the file is the same once the dialog names (never restored) are put back
    // and start-up has chosen the saved language in the language list.
    Form11->OpenDialog1.FileName = "/a/mix.fit";
    Form11->OpenDialog2.FileName = "/a/open.fit";
    Form102->ComboBox1->setCurrentIndex(Form102->LanguageIndex);
    Form1->SaveSettings1();
    EXPECT_EQ(splitTextLines(fileBytes(settingsPath())), expected);
}

TEST_F(SettingsStoreTest, RestoringRunsHandlersOnlyOnChangesAndNeverForLists)
{
    // Port kind first, then the port lists: line 23 switches to the parallel port while the
    // lists still hold their old choices, and setting the lists runs no handler.
    Form13->RadioButton2->setChecked(true);
    Form13->ComboBox1->setCurrentIndex(5);
    Form13->ComboBox2->setCurrentIndex(2);
    Form85->CheckBox3->setChecked(false);
    Form84->Edit2->setText("same text");
    Form1->SaveSettings1();
    resetControls();
    Form84->Edit2->setText("same text");

    // Each counter tracks one handler during the restore; listsAtSwitch starts at -2 so an unset
    // pair is visible.
    int portSwitches = 0, listChanges = 0, boxClicks = 0, unchangedBoxClicks = 0, editChanges = 0;
    std::pair<int, int> listsAtSwitch{-2, -2};
    auto c1 = QObject::connect(Form13->RadioButton2, &QRadioButton::toggled, [&](bool on) {
        if (!on) return;
        ++portSwitches;
        listsAtSwitch = {Form13->ComboBox1->currentIndex(), Form13->ComboBox2->currentIndex()};
    });
    auto c2 = QObject::connect(Form13->ComboBox1, &QComboBox::currentIndexChanged, [&] { ++listChanges; });
    auto c3 = QObject::connect(Form85->CheckBox3, &QCheckBox::toggled, [&] { ++boxClicks; });
    // CheckBox3 was saved unchecked and reset to checked, so restoring toggles it once; CheckBox2
    // is checked in the file and in the control, so it must not toggle.
    auto c4 = QObject::connect(Form85->CheckBox2, &QCheckBox::toggled, [&] { ++unchangedBoxClicks; });
    // The saved and current texts are equal, so no textChanged may be emitted.
    auto c5 = QObject::connect(Form84->Edit2, &QLineEdit::textChanged, [&] { ++editChanges; });
    Form85->readsettings();
    // Disconnected before the locals captured by the lambdas go out of scope.
    for (auto c : {c1, c2, c3, c4, c5}) QObject::disconnect(c);

    EXPECT_EQ(portSwitches, 1);
    EXPECT_EQ(listsAtSwitch, std::make_pair(0, 0));
    EXPECT_EQ(Form13->ComboBox1->currentIndex(), 5);
    EXPECT_EQ(Form13->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(listChanges, 0);
    EXPECT_EQ(boxClicks, 1);
    EXPECT_EQ(unchangedBoxClicks, 0);
    EXPECT_EQ(editChanges, 0);
}

TEST_F(SettingsStoreTest, BadLineKeepsItsControlAndReadingGoesOn)
{
    Form4->RadioGroup1->setItemIndex(3);
    Form85->SpinEdit2->setValue(3);
    Form85->CheckBox2->setChecked(false);
    // Line 17 holds no number; line 42 spells a Boolean otherwise, which reads as false.
    writeBytes(settingsPath(), savedWithLines({{17, "sRGB"}, {42, "true"}}));
    resetControls();
    Form4->RadioGroup1->setItemIndex(5);

    Form85->readsettings();
    EXPECT_EQ(Form4->RadioGroup1->itemIndex(), 5);   // line 17 did not parse
    EXPECT_EQ(Form4->TrackBar1->value(), 10);        // line 18 was read
    EXPECT_EQ(Form85->SpinEdit2->value(), 3);        // and so were the last lines
    EXPECT_FALSE(Form85->CheckBox2->isChecked());    // "true" is not "TRUE"
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains("Line 17")) << scriptedUi().messages[0].text.toStdString();
    EXPECT_TRUE(scriptedUi().messages[0].text.contains("\"sRGB\""));
    EXPECT_TRUE(scriptedUi().messages[0].text.contains(settingsPath()));
}

TEST_F(SettingsStoreTest, ShortFileKeepsTheLaterControls)
{
    Form85->SpinEdit1->setValue(9);
    Form1->SaveSettings1();
    QList<QByteArray> lines = fileBytes(settingsPath()).split('\n');
    // The first 33 lines, each still ending in '\r', rejoined with '\n' plus a final '\n': 33
    // complete CRLF lines.
    writeBytes(settingsPath(), lines.mid(0, 33).join('\n') + '\n');  // lines 1..33
    resetControls();
    Form85->SpinEdit1->setValue(5);
    Form85->SpinEdit2->setValue(6);

    Form85->readsettings();
    EXPECT_EQ(Form85->SpinEdit1->value(), 5);
    EXPECT_EQ(Form85->SpinEdit2->value(), 6);
    EXPECT_EQ(Form4->TrackBar1->value(), 10);
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains("ends after line 33")) << scriptedUi().messages[0].text.toStdString();
}

TEST_F(SettingsStoreTest, LanguageIndexIsUnsignedSixteenBit)
{
    Form102->ComboBox1->setCurrentIndex(-1);
    Form1->SaveSettings1();
    EXPECT_TRUE(fileBytes(settingsPath()).contains("\r\n-1\r\nFALSE\r\n"));
    Form85->readsettings();
    // Read back as an unsigned 16-bit value, -1 becomes 65535.
    EXPECT_EQ(Form102->LanguageIndex, 65535);
}

TEST_F(SettingsStoreTest, WithoutSettingsFileTheDefaultsApplyAndRecentFilesAreNotRead)
{
    // A recent-files file exists but must be ignored, since there is no settings file.
    writeBytes(recentPath(), "/x/a.fit\r\n/x/b.fit\r\n");
    Form1->NightWindowColor = 1;
    // Non-default values, so the checks below show which ones reading resets to the built-in
    // defaults.
    Form1->PortNumber = 3;
    Form102->LanguageIndex = 2;
    Form11->ComboBox1->setCurrentIndex(2);
    Form7->RadioGroup1->setItemIndex(1);
    Form85->SpinEdit2->setValue(4);

    Form85->readsettings();
    EXPECT_TRUE(Form11->MRUFiles1.items().isEmpty());
    // The defaults are list index 7, port 1, language 0, resetControls' night colours, the bundled
    // converter path and converter choice 0.
    EXPECT_EQ(Form11->ComboBox1->currentIndex(), 7);
    EXPECT_EQ(Form1->PortNumber, 1);
    EXPECT_EQ(Form102->LanguageIndex, 0);
    EXPECT_EQ(Form1->NightWindowColor, 64);
    EXPECT_EQ(Form1->NightFontColor, 0xA0A0A0);
    EXPECT_EQ(Form1->NightBackgroundColor, 0x202020);
    EXPECT_EQ(Form1->NightProgressColor, 128);
    EXPECT_EQ(Form7->ConverterPath, Form1->ProgramFolder + "converters/" + TForm7::DefaultConverterProgram);
    EXPECT_EQ(Form7->Label1->text(), Form7->ConverterPath);
    EXPECT_EQ(Form7->RadioGroup1->itemIndex(), 0);
    EXPECT_EQ(Form85->SpinEdit2->value(), 4);  // the other controls keep their values
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(SettingsStoreTest, RecentFilesOrderLimitAndFile)
{
    RecentFiles& mru = Form11->MRUFiles1;
    // Ten adds keep nine names, newest first, so /img/1.fit is gone.
    for (int i = 1; i <= 10; ++i) mru.add(QStringLiteral("/img/%1.fit").arg(i));
    ASSERT_EQ(mru.items().size(), 9);
    EXPECT_EQ(mru.items().first(), "/img/10.fit");
    EXPECT_EQ(mru.items().last(), "/img/2.fit");  // the tenth name dropped the oldest

    mru.add("/img/5.fit");  // moves to the top, no duplicate
    EXPECT_EQ(mru.items().size(), 9);
    EXPECT_EQ(mru.items().first(), "/img/5.fit");
    EXPECT_EQ(mru.items().count("/img/5.fit"), 1);
    // Names compare with case, so the upper-case name is a second entry instead of moving the
    // first.
    mru.add("/IMG/5.FIT");  // another file on a case-sensitive file system
    EXPECT_EQ(mru.items().mid(0, 2), (QStringList{"/IMG/5.FIT", "/img/5.fit"}));

    // A file of twelve lines is taken as it is and trimmed at the next add.
    Form1->SaveSettings1();
    QByteArray twelve;
    for (int i = 1; i <= 12; ++i) twelve += QByteArray("/old/") + QByteArray::number(i) + ".fit\r\n";
    writeBytes(recentPath(), twelve);
    // Cleared so the list after reading comes only from the file.
    mru.clear();
    Form85->readsettings();
    // Reading does not trim; the next add does, leaving the new name and /old/1.fit to /old/8.fit.
    ASSERT_EQ(mru.items().size(), 12);
    EXPECT_EQ(mru.items()[11], "/old/12.fit");
    mru.add("/new.fit");
    EXPECT_EQ(mru.items().size(), 9);
    EXPECT_EQ(mru.items().first(), "/new.fit");
    EXPECT_EQ(mru.items().last(), "/old/8.fit");

    // The name with a break is added to the list but left out of the file, which then still starts
    // with /new.fit.
    mru.add("/line\nbreak.fit");
    Form1->SaveSettings1();
    EXPECT_FALSE(fileBytes(recentPath()).contains("break"));
    EXPECT_TRUE(fileBytes(recentPath()).startsWith("/new.fit\r\n"));
}

TEST_F(SettingsStoreTest, WriteFailureNamesThePath)
{
    // A folder at the file's path makes the write fail; it is removed right after saving so later
    // tests can write the file.
    QDir().mkpath(settingsPath());  // a folder where the file should be
    Form1->SaveSettings1();
    QDir(settingsPath()).removeRecursively();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains(settingsPath())) << scriptedUi().messages[0].text.toStdString();
    // A failed settings file does not stop the recent-files file from being written.
    EXPECT_TRUE(QFileInfo::exists(recentPath()));  // the recent files were still written
}

TEST_F(SettingsStoreTest, SettingsWindow)
{
    EXPECT_EQ(Form85->windowTitle(), "Settings");
    EXPECT_EQ(Form85->SpinEdit2->minimum(), 1);
    EXPECT_EQ(Form85->SpinEdit2->maximum(), 10);
    EXPECT_EQ(Form85->SpinEdit1->maximum(), 40);
    EXPECT_EQ(Form85->StaticText3->text(), "Max undo operations");
    EXPECT_TRUE(Form85->windowFlags() & Qt::WindowStaysOnTopHint);
    Form85->RadioButton2->setChecked(true);
    EXPECT_FALSE(Form85->RadioButton1->isChecked());
    // RadioButton1/2 and RadioButton3/4 are separate exclusive groups, so checking 2 unchecks 1
    // but leaves 4 checked.
    EXPECT_TRUE(Form85->RadioButton4->isChecked());  // the other pair is a group of its own

    // Stands in for the user: the modal window is answered by clicking Button1, and its modal
    // result is returned, so mrOk shows Button1 accepts.
    scriptedUi().onModal = [](Form& f) {
        static_cast<TForm85&>(f).Button1->click();
        return f.modalResult();
    };
    EXPECT_EQ(Form85->ShowModal(), mrOk);
    // Reset so later modal windows are not answered by this handler.
    scriptedUi().onModal = nullptr;
}

TEST(RadioGroupControl, ItemIndexRunsTheHandlerOnChanges)
{
    RadioGroup group(QStringLiteral("Colors"));
    group.setItems({"a", "b", "c"});
    std::vector<int> clicks;
    QObject::connect(&group, &RadioGroup::clicked, [&](int i) { clicks.push_back(i); });
    // Repeating index 1 gives no click; 7 is past the three items and is limited to 2, giving a
    // click with 2; -1 leaves nothing selected without a click; 0 then clicks again.
    group.setItemIndex(1);
    group.setItemIndex(1);
    group.setItemIndex(7);  // limited to the last item
    group.setItemIndex(-1);
    EXPECT_EQ(group.itemIndex(), -1);
    group.setItemIndex(0);
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 0}));
}

} // namespace
