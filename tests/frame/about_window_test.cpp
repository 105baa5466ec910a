// The About window (version, homepage link, the libraries the program uses, kept equal to the
// README's licence table) and the two windows that are only counted at start-up.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "document/windows/editor_window.h"
#include "frame/forms.h"
#include "frame/runtime_libraries.h"
#include "frame/startup.h"
#include "frame/version.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

class AboutWindow : public ::testing::Test {
protected:
    // Clearing the scripted UI makes openedUrls and modalRuns hold only what this test caused.
    void SetUp() override { scriptedUi().clear(); }
    // Form2 is a shared window, so hiding it keeps one test's Show from leaving it visible for the
    // next.
    void TearDown() override { Form2->Hide(); }
};

TEST_F(AboutWindow, VersionAtCreationAndAtEveryShow)
{
    EXPECT_EQ(Form2->Label1->text(), versionText());
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(Form2->kind(), FormKind::Modal);
    // Overwriting the label proves that Show sets the version again, not just the constructor.
    Form2->Label1->setText(QStringLiteral("something else"));
    Form2->Show();
    EXPECT_EQ(Form2->Label1->text(), versionText());
}

TEST_F(AboutWindow, LinksOpenTheHomepageAndTheToolkitsSite)
{
    EXPECT_EQ(Form2->StaticText4->text(), homepageAddress());
    EXPECT_EQ(Form2->StaticText4->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Form2->authors->text(), QStringLiteral("The Orvantica developers"));
    Form2->StaticText4->click();
    Form2->toolkitBanner->click();
    // Exactly two opened URLs are expected, so a click that opened nothing or opened twice fails
    // here.
    ASSERT_EQ(scriptedUi().openedUrls.size(), 2u);
    EXPECT_EQ(scriptedUi().openedUrls[0], QUrl(homepageAddress()));
    EXPECT_EQ(scriptedUi().openedUrls[1], QUrl(QStringLiteral("https://www.qt.io/")));
}

TEST_F(AboutWindow, ProgramUsesListsTheLibrariesOfTheReadmesLicenceTable)
{
    EXPECT_EQ(Form2->StaticText1->text(), QStringLiteral("Program uses"));
    EXPECT_TRUE(Form2->StaticText1->font().bold());
    const QTableWidget* list = Form2->ValueListEditor1;
    // Fixed column widths of 99 and 177 are checked exactly, so a layout change shows up.
    EXPECT_EQ(list->columnWidth(0), 99);
    EXPECT_EQ(list->columnWidth(1), 177);
    const auto libraries = runtimeLibraries();
    ASSERT_EQ(list->rowCount(), int(libraries.size()));

    // The README's licence section: the rows of the table under its heading.
    const QStringList readme = QString::fromUtf8(fileBytes(QStringLiteral(ORV_SOURCE_DIR "/README.md"))).split('\n');
    const qsizetype heading = readme.indexOf(QStringLiteral("## Libraries and their licences"));
    ASSERT_GE(heading, 0);
    // The first separator row after the heading starts the table; the loop below stops at the
    // first line not starting with '|'.
    qsizetype row = readme.indexOf(QStringLiteral("|---|---|---|"), heading);
    ASSERT_GT(row, heading);
    std::vector<QStringList> readmeRows;
    for (++row; row < readme.size() && readme[row].startsWith('|'); ++row) {
        // Splitting "| libtiff | maker | licence |" gives an empty cell before the first '|' and
        // after the last; mid drops both, leaving three trimmed cells.
        QStringList cells = readme[row].split('|');
        cells = cells.mid(1, cells.size() - 2);
        for (QString& c : cells) c = c.trimmed();
        readmeRows.push_back(cells);
    }
    ASSERT_EQ(readmeRows.size(), libraries.size());

    // Rows are compared by index, so the README table and runtimeLibraries() must list the
    // libraries in the same order.
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        const RuntimeLibrary& library = libraries[i];
        SCOPED_TRACE(library.name);
        EXPECT_EQ(readmeRows[i], (QStringList{QString::fromUtf8(library.name), QString::fromUtf8(library.maker),
                                              QString::fromUtf8(library.licence)}));
        EXPECT_EQ(list->item(int(i), 0)->text(), QString::fromUtf8(library.name));
        // Column 1 holds maker and licence in one text, so each is only required to appear within
        // it.
        EXPECT_TRUE(list->item(int(i), 1)->text().contains(QString::fromUtf8(library.maker)));
        EXPECT_TRUE(list->item(int(i), 1)->text().contains(QString::fromUtf8(library.licence)));
    }
    for (const char* name : {"Qt 6", "libjpeg-turbo", "libtiff", "giflib", "libpng", "OpenJPEG", "ALSA library"})
        EXPECT_FALSE(list->findItems(QLatin1String(name), Qt::MatchExactly).isEmpty()) << name;
}

TEST_F(AboutWindow, HelpAboutShowsItModally)
{
    // The Help > About action is looked up by object name and must also answer to F1.
    QAction* about = Form11->menuItem("About1");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->shortcut(), QKeySequence(Qt::Key_F1));
    about->trigger();
    // One modal run named Form2 shows the action opens the About window modally, and nothing else.
    EXPECT_EQ(scriptedUi().modalRuns, std::vector<QString>{QStringLiteral("Form2")});
}

TEST(EmptyWindows, CountedAtCreationAndNeverShown)
{
    EXPECT_EQ(Form18->windowTitle(), QStringLiteral("Form18"));
    // Form18 must have no child widgets at all in its central area.
    EXPECT_TRUE(Form18->centralWidget()->findChildren<QWidget*>().isEmpty()) << "no controls";
    EXPECT_EQ(Form22->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(Form22->Label1->text(), QStringLiteral("Label1"));
    EXPECT_EQ(Form22->Label1->alignment(), Qt::AlignCenter);
    for (Form* w : {static_cast<Form*>(Form18), static_cast<Form*>(Form22)}) EXPECT_FALSE(w->Visible());

    // Each of the five windows counts one tick on the splash.
    const std::uint16_t counted = CreatedFormCount;
    // Starting from 10, the five FormCreate calls bring the count to 15, which the gauge check
    // below relies on.
    CreatedFormCount = 10;
    for (Form* w : std::initializer_list<Form*>{Form18, Form22, Form2, Form29, Form98}) {
        const std::uint16_t before = CreatedFormCount;
        // Each FormCreate must add exactly one to the shared count, whichever window it belongs
        // to.
        w->FormCreate();
        EXPECT_EQ(CreatedFormCount, before + 1) << w->objectName().toStdString();
    }
    EXPECT_EQ(Form100->Gauge1->value(), 18) << "round(15 × 100 / 85)";
    // The count is set one below its saved value before the start-up tick; the two empty windows
    // must stay hidden after that tick.
    CreatedFormCount = counted - 1;
    startupTick();
    EXPECT_FALSE(Form18->Visible());
    EXPECT_FALSE(Form22->Visible());
}

} // namespace
} // namespace orv::test
