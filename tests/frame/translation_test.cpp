// The translation engine: which records reach which texts, loading a language, Qt's own texts,
// and the Language window applying a language to every window of the running program.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>
#include <QChart>
#include <QChartView>

#include <gtest/gtest.h>

#include "core/progress.h"
#include "formats/fits_codec.h"
#include "frame/forms.h"
#include "frame/translation.h"
#include "language_fixtures.h"
#include "platform/radio_group.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// Builds one language record: component name, property path, text, and whether the language has a
// text at all. With hasText false the record must change nothing.
TProp prop(const char* component, const char* path, const QString& text, bool hasText = true)
{
    return {QString::fromLatin1(component), QString::fromLatin1(path), text, hasText};
}

// Joins a list's item texts with '|' so a whole list can be compared as one string, for example
// "a|b|c".
QString items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts.join(QLatin1Char('|'));
}

TEST(TranslationWalker, RecordsReachOnlyDisplayTexts)
{
    // The window is named "Fixture" so that records can name the window itself, both alone and as
    // a prefix, as in "Fixture" with "ListBox5.Items(4)".
    QWidget window;
    window.setObjectName("Fixture");
    window.setWindowTitle("Fixture");
    // Sets the object name, which records are matched against, and returns the object so it can be
    // created and named in one expression.
    const auto named = [](auto* object, const char* name) {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    };
    // Three items only, so "Items(3)" points past the end and must be ignored.
    auto* list3 = named(new QListWidget(&window), "ListBox3");
    list3->addItems({"a", "b", "c"});
    auto* list5 = named(new QListWidget(&window), "ListBox5");
    list5->addItems({"a", "b", "c", "d", "e"});
    // A chart with one series, a title and a left and a bottom axis, the targets of the Series<n>,
    // Title and LeftAxis/BottomAxis records.
    auto* chartView = named(new QChartView(&window), "Chart1");
    auto* series = new QLineSeries;
    series->setName("s0");
    chartView->chart()->addSeries(series);
    chartView->chart()->setTitle("Title");
    auto* axisY = new QValueAxis;
    axisY->setTitleText("y");
    chartView->chart()->addAxis(axisY, Qt::AlignLeft);
    auto* axisX = new QValueAxis;
    axisX->setTitleText("x");
    chartView->chart()->addAxis(axisX, Qt::AlignBottom);
    auto* menuBar = new QMenuBar(&window);
    auto* fileMenu = named(new QMenu("File", &window), "File1");
    // The menu's action carries the menu's name as well. Translating the menu must then set both
    // the menu title and its action text.
    menuBar->addMenu(fileMenu)->setObjectName("File1");  // the menu's action has the menu's name
    QAction* open = named(fileMenu->addAction("Open..."), "Open1");
    auto* toolBar = new QToolBar(&window);
    auto* toolButton = named(new QToolButton(toolBar), "ToolButton1");
    // The toolbar's action for the button has the same name. The lookup by name checked at the end
    // must still return the button itself.
    toolBar->addWidget(toolButton)->setObjectName("ToolButton1");
    auto* spin = named(new QSpinBox(&window), "SpinEdit1");
    spin->setValue(5);
    auto* edit = named(new QLineEdit("a.fit", &window), "Edit1");
    auto* combo = named(new QComboBox(&window), "ComboBox1");
    combo->addItems({"One", "Two"});
    // The placeholder text is what the "Text" record of a combo box reaches.
    combo->setPlaceholderText("Choose");
    auto* label = named(new QLabel("Label", &window), "Label1");
    auto* statusBar = named(new QStatusBar(&window), "StatusBar1");
    // Two unnamed label panels. "Panels<1>" reaches only the second, counted from zero.
    for (int i = 0; i < 2; ++i) statusBar->addWidget(new QLabel(QStringLiteral("panel %1").arg(i), statusBar));
    auto* listView = named(new QTreeWidget(&window), "ListView1");
    listView->setHeaderLabels({"Name", "Size"});
    // Item 1 is selected, and translating item 2's text must not change the selection.
    auto* radios = named(new RadioGroup("Group", &window), "RadioGroup1");
    radios->setItems({"A", "B", "C"});
    radios->setItemIndex(1);
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(named(new QWidget, "TabSheet1"), "Page");
    auto* memo = named(new QPlainTextEdit("line 0\nline 1", &window), "Memo1");
    // Memo1 is read-only, so its lines are display texts. Memo2 stays editable and holds user
    // text, which must stay untouched.
    memo->setReadOnly(true);
    auto* userMemo = named(new QPlainTextEdit("user text", &window), "Memo2");
    // A window docked into this one keeps its components to itself.
    auto* docked = new Form(999, "Docked", FormKind::Tool);
    docked->setParent(&window);
    auto* dockedList = named(new QListWidget(docked), "ListBox9");
    dockedList->addItem("docked");

    // Records in file order; they are applied from the last to the first.
    const TProps props = {
        prop("ListBox3", "Items(3)", "x3"),               // three items: no item 3
        prop("ListBox5", "Items(3)", "x5"),
        prop("Fixture", "ListBox5.Items(4)", "y5"),       // the window, then its component
        prop("LISTBOX5", "items(0)", "case"),             // names in another case
        prop("ListBox5", "Items(2)", "none", false),      // the language has no text
        prop("ListBox5", "Items(1)", "first"),            // two records for one property:
        prop("ListBox5", "Items(1)", "second"),           // the first wins
        prop("Chart1", "Series<0>.Title", "Serie"),
        prop("Chart1", "Series<1>.Title", "no such series"),
        prop("Chart1", "Title.Text(0)", "Titel"),
        prop("Chart1", "LeftAxis.Title.Caption", "Wert"),
        prop("Chart1", "BottomAxis.Title.Caption", "Zeit"),
        prop("Open1", "Caption", "Öffnen..."),
        prop("File1", "Caption", "Datei"),
        prop("ToolButton1", "Hint", "Knopf"),
        prop("ComboBox1", "Text", "Wählen"),
        prop("ComboBox1", "Items(1)", "Zwei"),
        prop("ComboBox1", "Items(2)", "Drei"),
        prop("Label1", "Caption", "Beschriftung"),
        prop("Label1", "Hint", "Tipp"),
        prop("StatusBar1", "Panels<1>.Text", "Feld 1"),
        prop("ListView1", "Columns<1>.Caption", "Größe"),
        prop("RadioGroup1", "Items(2)", "Drei"),
        prop("TabSheet1", "Caption", "Seite"),
        prop("Memo1", "Lines(1)", "Zeile 1"),
        prop("Memo2", "Lines(0)", "overwritten"),         // a memo the user types into
        prop("Fixture", "Caption", "Fenster"),
        // Not display texts, or nothing there: untouched.
        prop("SpinEdit1", "Value", "7"),
        prop("Edit1", "Text", "/etc/passwd"),
        prop("Fixture", "Width", "10"),
        prop("Label1", "Font.Name", "Courier"),
        prop("Label1", "NoSuchProperty", "x"),
        prop("NoSuchComponent", "Caption", "x"),
        prop("ListBox9", "Items(0)", "reached"),
        prop("ListBox5", "Items(0)x", "bad path"),
        prop("ListBox5", "", "no path"),
        prop("Label1", "Caption.Text", "too deep"),
    };
    // Applies all records to the window and everything it owns.
    applyProps(&window, props);

    EXPECT_EQ(items(list3), "a|b|c");
    // Records applied last to first on a, b, c, d, e: Items(1) gets "second" and then "first";
    // Items(2) has no text and keeps "c"; "LISTBOX5 items(0)" matches in any case and gives
    // "case". That leaves "case|first|c|x5|y5".
    EXPECT_EQ(items(list5), "case|first|c|x5|y5");
    QChart* chart = chartView->chart();
    EXPECT_EQ(series->name(), "Serie");
    EXPECT_EQ(chart->title(), "Titel");
    EXPECT_EQ(axisY->titleText(), "Wert");
    EXPECT_EQ(axisX->titleText(), "Zeit");
    EXPECT_EQ(open->text(), "Öffnen...");
    EXPECT_EQ(fileMenu->title(), "Datei");
    EXPECT_EQ(fileMenu->menuAction()->text(), "Datei");
    EXPECT_EQ(toolButton->toolTip(), "Knopf");
    EXPECT_EQ(combo->placeholderText(), "Wählen");
    EXPECT_EQ(combo->itemText(1), "Zwei");
    // The record for item 2 finds no item and adds none, so the count stays 2.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(label->text(), "Beschriftung");
    EXPECT_EQ(label->toolTip(), "Tipp");
    const QList<QLabel*> panels = statusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(panels.at(0)->text(), "panel 0");
    EXPECT_EQ(panels.at(1)->text(), "Feld 1");
    EXPECT_EQ(listView->headerItem()->text(1), "Größe");
    // Only the third item's text changes, and the selected index stays 1.
    EXPECT_EQ(radios->items(), (QStringList{"A", "B", "Drei"}));
    EXPECT_EQ(radios->itemIndex(), 1);
    EXPECT_EQ(tabs->tabText(0), "Seite");
    EXPECT_EQ(memo->toPlainText(), "line 0\nZeile 1");
    EXPECT_EQ(userMemo->toPlainText(), "user text");
    EXPECT_EQ(window.windowTitle(), "Fenster");
    // A value, a user's edit text, a width, a font name and an unknown property are no display
    // texts, so their records leave them alone.
    EXPECT_EQ(spin->value(), 5);
    EXPECT_EQ(edit->text(), "a.fit");
    EXPECT_EQ(items(dockedList), "docked");
    // The name lookup ignores case. It does not reach into the docked window, and it returns the
    // toolbar button, not its action.
    EXPECT_EQ(findOwnedComponent(&window, "listbox9"), nullptr);
    EXPECT_EQ(findOwnedComponent(&window, "TOOLBUTTON1"), toolButton);

    // A text already in place is not set again.
    int changes = 0;
    // Counts item changes. In the second apply, item 3 already reads "x5" and is skipped, and only
    // item 4 goes from "y5" to "z", so the count is exactly one.
    QObject::connect(list5, &QListWidget::itemChanged, [&] { ++changes; });
    applyProps(&window, {prop("ListBox5", "Items(3)", "x5"), prop("ListBox5", "Items(4)", "z")});
    EXPECT_EQ(changes, 1);
}

// Clears what the fixture language files put on the windows, so that other tests see the
// built-in texts.
void restoreBuiltInTexts()
{
    // FreeLanguage drops the active language but leaves texts as they are. Each text a fixture
    // language changes is therefore written back by hand.
    FreeLanguage();
    Form102->setWindowTitle("Language");
    Form102->ComboBox1->setPlaceholderText("Choose a language");
    Form23->ListBox1->item(1)->setText("Red");
    Form23->ListBox1->item(2)->setText("Green");
    Form11->Open1->setText("Open...");
    Form85->CheckBox2->setText("Confirmation before closing");
    Form85->PageControl1->setTabText(2, "Misc.");
}

class Languages : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The window's language file is saved and pointed at the main64 fixture, so FormCreate
        // lists that file's languages.
        savedLanguageFile_ = Form102->LanguageFile;
        Form102->LanguageFile = languageFixture("main64");
        {
            // Signals are blocked so clearing the list does not run the window's change handler,
            // which would switch the language.
            const QSignalBlocker block(Form102->ComboBox1);
            Form102->ComboBox1->clear();
        }
        // The marker file switches languages off when present, so it is removed before each test.
        QFile::remove(marker());
        QFile::remove(Form1->ProgramFolder + "settings.txt");
        QFile::remove(Form1->ProgramFolder + "MRU.txt");
        // Qt's "&Yes" and "&No" answered by string resources 65000 and 65001.
        const QString ids = referenceWorkFolder("qt-text-ids") + "/qt_text_ids.txt";
        // Tab-separated rows: context, Qt source text, string resource id. The &Cancel row's id
        // has no entry in the fixtures, and "not a line" is malformed and must be skipped.
        writeBytes(ids, "# test table\nQPlatformTheme\t&Yes\t65000\nQPlatformTheme\t&No\t65001\n"
                        "QPlatformTheme\t&Cancel\t70000\nnot a line\n");
        // The table is read from this path. TearDown passes an empty path to drop it.
        setQtTextIdsFile(ids);
    }

    void TearDown() override
    {
        restoreBuiltInTexts();
        // An empty path removes the Qt text table, so other tests get Qt's own texts.
        setQtTextIdsFile(QString());
        QFile::remove(marker());
        QFile::remove(Form1->ProgramFolder + "settings.txt");
        QFile::remove(Form1->ProgramFolder + "MRU.txt");
        Form102->LanguageFile = savedLanguageFile_;
        // Blocked again, so clearing the list does not switch the language during teardown.
        const QSignalBlocker block(Form102->ComboBox1);
        Form102->ComboBox1->clear();
        Form11->resetToCreationDefaults();
        Form11->ListBox1->clear();
        Form11->setWindowTitle(QStringLiteral("Editor"));
    }

    // Path of the empty file whose presence switches languages off.
    static QString marker() { return Form1->ProgramFolder + "noLanguage.txt"; }

    // Chooses the language of the list item holding `lcid` as a user does.
    static void choose(std::uint32_t lcid)
    {
        // Finds the item whose data is the locale id. The assertion stops the test if that locale
        // was not listed.
        const int index = Form102->ComboBox1->findData(lcid);
        ASSERT_GE(index, 0);
        Form102->ComboBox1->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so it
        // is emitted by hand as a click would.
        emit Form102->ComboBox1->activated(index);
    }

    QString savedLanguageFile_;
};

// A result of 1 means loaded, 0 means the file was read but lacks the locale, and -1 means the
// file could not be used. Only a readable file lists its locales, here 1031 and 1033, through the
// callback.
TEST_F(Languages, LoadLanguageResults)
{
    const struct {
        const char* file;
        std::uint32_t lcid;
        int result;
        std::vector<std::uint32_t> listed;
    } rows[] = {
        {"main64", 1033, 1, {1031, 1033}},
        {"main32", 1031, 1, {1031, 1033}},
        {"mixedcase", 1033, 1, {1031, 1033}},
        {"main64", 1049, 0, {1031, 1033}},  // the file lacks the locale
        {"missing", 1033, -1, {}},
        {"noheader", 1033, -1, {}},
        {"short", 1033, -1, {}},  // a header of 15 bytes
        {"magic", 1033, -1, {}},
        {"bign", 1033, -1, {}},
        {"loop_root", 1033, -1, {}},
        {"loop_names", 1033, -1, {}},
        {"deep", 1033, -1, {}},
        {"outside", 1033, -1, {}},
    };
    for (const auto& r : rows) {
        // A language is active before each load; every load frees it first.
        ASSERT_EQ(LoadLanguage(languageFixture("main64"), 1031), 1);
        std::vector<std::uint32_t> listed;
        // The callback gets each locale id in the file together with the window passed as the last
        // argument. Returning 1 asks for the next one.
        const int result = LoadLanguage(languageFixture(r.file), r.lcid, [&](std::uint32_t lcid, QWidget* window) {
            EXPECT_EQ(window, Form102);
            listed.push_back(lcid);
            return 1;
        }, Form102);
        EXPECT_EQ(result, r.result) << r.file;
        EXPECT_EQ(listed, r.listed) << r.file;
        // A language is active only after a load that returned 1.
        EXPECT_EQ(ActiveLanguage() != nullptr, r.result == 1) << r.file;
    }
    ASSERT_EQ(LoadLanguage(languageFixture("main64"), 1033), 1);
    // For 1033, language 1 and string column 2. Ids 65002 and 1 have no entry and give nullopt,
    // not an empty text.
    EXPECT_EQ(ActiveLanguage()->language(), 1);
    EXPECT_EQ(ActiveLanguage()->stringColumn(), 2);
    EXPECT_EQ(ActiveLanguage()->resourceString(65003), "Column 2");
    EXPECT_EQ(ActiveLanguage()->resourceString(65010), QString::fromUtf8("漢字かな交じり文 한국어 \U0001D11E"));
    EXPECT_EQ(ActiveLanguage()->resourceString(65011), "Name 2");  // a name of digits
    EXPECT_EQ(ActiveLanguage()->resourceString(65002), std::nullopt);
    EXPECT_EQ(ActiveLanguage()->resourceString(1), std::nullopt);

    // The listing stops when the callback says so.
    std::vector<std::uint32_t> listed;
    // Returning 0 stops the listing after the first locale, 1031, while the load itself still
    // succeeds.
    EXPECT_EQ(LoadLanguage(languageFixture("main64"), 1033, [&](std::uint32_t lcid, QWidget*) {
        listed.push_back(lcid);
        return 0;
    }), 1);
    EXPECT_EQ(listed, std::vector<std::uint32_t>{1031});
}

TEST_F(Languages, QtOwnTextsFollowTheLanguage)
{
    // Builds a message box with Yes and No buttons and returns the Yes caption, which Qt takes
    // from its translated theme texts.
    const auto yesButton = [] {
        QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    };
    // Asks Qt for a text in the "QPlatformTheme" context, the context named in the id table.
    const auto translated = [](const char* source) { return QCoreApplication::translate("QPlatformTheme", source); };
    ASSERT_EQ(yesButton(), "&Yes");

    // German has entries for 65000 and 65001, so "&Yes" becomes "Ja" and "&No" becomes "Leer".
    ASSERT_EQ(LoadLanguage(languageFixture("main64"), 1031), 1);
    EXPECT_EQ(yesButton(), "Ja");
    EXPECT_EQ(translated("&No"), "Leer");
    EXPECT_EQ(translated("&Cancel"), "&Cancel");  // an id out of range is no entry
    EXPECT_EQ(translated("OK"), "OK");            // no entry

    // A language without that text: Qt's own; an empty text is a text.
    ASSERT_EQ(LoadLanguage(languageFixture("main64"), 1033), 1);
    EXPECT_EQ(yesButton(), "&Yes");
    EXPECT_EQ(translated("&No"), "");

    ASSERT_EQ(LoadLanguage(languageFixture("main64"), 1031), 1);
    EXPECT_EQ(yesButton(), "Ja");
    // A failed load frees the German language, and Qt's own texts come back.
    EXPECT_EQ(LoadLanguage(languageFixture("missing"), 1031), -1);
    EXPECT_EQ(yesButton(), "&Yes");

    ASSERT_EQ(LoadLanguage(languageFixture("main64"), 1031), 1);
    // Freeing the language alone is enough to bring back Qt's own texts.
    FreeLanguage();
    EXPECT_EQ(yesButton(), "&Yes");
    EXPECT_EQ(translated("&No"), "&No");
}

TEST_F(Languages, LanguageWindowListsTheFileAndChoosesEnglish)
{
    EXPECT_EQ(Form102->windowTitle(), "Language");
    EXPECT_EQ(Form102->ComboBox1->placeholderText(), "Choose a language");
    // With no language active, translating a window reports false.
    EXPECT_FALSE(TranslateComponent(Form102));  // no language active

    // FormCreate lists each locale of the file by display name with its id as item data, then
    // chooses and loads English (1033), index 1, which renames this window.
    Form102->FormCreate();
    ASSERT_EQ(Form102->ComboBox1->count(), 2);
    EXPECT_EQ(Form102->ComboBox1->itemText(0), "German (Germany)");
    EXPECT_EQ(Form102->ComboBox1->itemData(0).toUInt(), 1031u);
    EXPECT_EQ(Form102->ComboBox1->itemText(1), "English (United States)");
    EXPECT_EQ(Form102->ComboBox1->itemData(1).toUInt(), 1033u);
    EXPECT_EQ(Form102->ComboBox1->currentIndex(), 1);
    ASSERT_TRUE(ActiveLanguage());
    EXPECT_EQ(ActiveLanguage()->language(), 1);
    EXPECT_EQ(Form102->windowTitle(), "Language (en)");
    EXPECT_EQ(Form102->ComboBox1->placeholderText(), "Choose one");
    // The result shows whether the file had any record for the window: none for Form1, some for
    // Form23.
    EXPECT_FALSE(TranslateComponent(Form1));  // the file has nothing for this window
    EXPECT_TRUE(TranslateComponent(Form23));

    // A file without English lists its languages and chooses none.
    const QSignalBlocker block(Form102->ComboBox1);
    Form102->ComboBox1->clear();
    Form102->LanguageFile = languageFixture("missing");
    // A missing file lists nothing and leaves no language active.
    Form102->FormCreate();
    EXPECT_EQ(Form102->ComboBox1->count(), 0);
    EXPECT_FALSE(ActiveLanguage());
}

TEST_F(Languages, SwitchAtRunTimeKeepsTheRunningProgramsState)
{
    // The settings file holds the state at start; the program then changes it.
    const bool confirm = Form85->CheckBox2->isChecked();
    const int undoSteps = Form85->SpinEdit2->value();
    const QString observer = Form4->Edit1->text();
    const std::uint16_t counter = Form20->ClipboardCounter;
    const int binning = Form11->ComboBox2->currentIndex();
    const QString videoFolder = Form26->JvDirectoryEdit1->text();
    Form11->MRUFiles1.clear();
    Form11->MRUFiles1.add("/data/at-start.fit");
    // The settings file gets the state at this point, with one recent file. The changes that
    // follow exist only in the running program and must survive the switch.
    Form1->SaveSettings1();
    Form102->FormCreate();

    Form85->CheckBox2->setChecked(!confirm);
    Form85->SpinEdit2->setValue(4);
    Form4->Edit1->setText("Observer of this run");
    Form20->ClipboardCounter = 7;
    Form11->ComboBox2->setCurrentIndex(3);
    Form11->MRUFiles1.add("/data/this-run.fit");
    Form26->JvDirectoryEdit1->setText("/data/frames/");

    // An image in the editor, so that the Layers list has its rows.
    ImagePlane planes[3];
    // Pixel values x + y + p, just enough for a three-plane image that fills the Layers list.
    for (int p = 0; p < 3; ++p) planes[p] = makePlane(4, 3, [p](int x, int y) { return std::uint16_t(x + y + p); });
    const ImagePlane* list[3] = {&planes[0], &planes[1], &planes[2]};
    NullProgress none;
    const QString image = referenceWorkFolder("language-image") + "/rgb.fits";
    ASSERT_TRUE(fits::writeFile(image, list, 3, 4, 3, fits::SampleRange::Signed, none));
    // The open fills the Layers list from the string table, so row 1 reads "Red" before any
    // switch.
    ASSERT_TRUE(Form11->OpenImage(image));
    ASSERT_EQ(Form11->ListBox2->item(1)->text(), "Red");

    // Choosing German loads it and rewrites the texts of every window, the string table included.
    choose(1031);
    ASSERT_TRUE(ActiveLanguage());
    EXPECT_EQ(Form102->windowTitle(), "Sprache");
    EXPECT_EQ(TranslationStrings(1), "Rot");
    EXPECT_EQ(TranslationStrings(2), "Grün");
    EXPECT_EQ(Form11->Open1->text(), "Öffnen...");  // a menu item
    ASSERT_GE(Form11->ListBox1->count(), 4);
    EXPECT_EQ(Form11->ListBox1->item(3)->text(), "Vierte Zeile");  // "Form11-ListBox1.Items(3)"
    EXPECT_EQ(Form85->CheckBox2->text(), "Bestätigung vor dem Schließen");
    EXPECT_EQ(Form85->PageControl1->tabText(2), "Verschiedenes");
    // Nothing the program changed since start is lost.
    EXPECT_EQ(Form85->CheckBox2->isChecked(), !confirm);
    EXPECT_EQ(Form85->SpinEdit2->value(), 4);  // its "Value" record is no display text
    EXPECT_EQ(Form4->Edit1->text(), "Observer of this run");
    EXPECT_EQ(Form20->ClipboardCounter, 7);
    EXPECT_EQ(Form11->ComboBox2->currentIndex(), 3);
    EXPECT_EQ(Form11->MRUFiles1.items(), (QStringList{"/data/this-run.fit", "/data/at-start.fit"}));
    EXPECT_EQ(Form26->JvDirectoryEdit1->text(), "/data/frames/");

    // The next redraw renames the Layers rows from the string table.
    Form11->CommitOnDraw = false;
    Form11->drawimage();
    EXPECT_EQ(Form11->ListBox2->item(1)->text(), "Rot");

    // Another language: its texts replace the previous ones where it has any.
    choose(1033);
    EXPECT_EQ(Form102->windowTitle(), "Language (en)");
    EXPECT_EQ(TranslationStrings(1), "Red (en)");
    EXPECT_EQ(TranslationStrings(2), "Grün");
    EXPECT_EQ(Form11->Open1->text(), "Öffnen...");
    EXPECT_EQ(Form20->ClipboardCounter, 7);

    // Puts back the state saved at the start of the test, so other tests see the original
    // settings.
    Form85->CheckBox2->setChecked(confirm);
    Form85->SpinEdit2->setValue(undoSteps);
    Form4->Edit1->setText(observer);
    Form20->ClipboardCounter = counter;
    Form11->ComboBox2->setCurrentIndex(binning);
    Form11->MRUFiles1.clear();
    Form26->JvDirectoryEdit1->setText(videoFolder);
}

TEST_F(Languages, NothingChosenDropsTheLanguage)
{
    Form102->FormCreate();
    choose(1031);
    ASSERT_EQ(TranslationStrings(1), "Rot");
    {
        const QSignalBlocker block(Form102->ComboBox1);
        // The selection is cleared with signals blocked, and the change handler is called directly
        // below. This tests the handler with index -1 and no other trigger.
        Form102->ComboBox1->setCurrentIndex(-1);
    }
    Form102->ComboBox1Change();
    EXPECT_FALSE(ActiveLanguage());
    // Dropping the language leaves texts as they are, but Qt's own texts revert at once.
    EXPECT_EQ(TranslationStrings(1), "Rot");  // texts stay as the last language left them
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
}

TEST_F(Languages, NoLanguageMarkerSwitchesLanguagesOff)
{
    // The marker's presence switches languages off, even though it is empty.
    writeBytes(marker(), "");
    Form102->FormCreate();
    EXPECT_EQ(Form102->ComboBox1->count(), 0);
    EXPECT_FALSE(ActiveLanguage());

    // Even a list item chosen (from a settings file) changes nothing.
    Form102->ComboBox1->addItem("German (Germany)", 1031u);
    choose(1031);
    EXPECT_FALSE(ActiveLanguage());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    EXPECT_EQ(TranslationStrings(1), "Red");
    EXPECT_EQ(Form102->windowTitle(), "Language");
    EXPECT_EQ(Form11->Open1->text(), "Open...");
}

} // namespace
} // namespace orv::test
