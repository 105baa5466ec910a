// The "Associate" window: its boxes, the order in which "Associate" visits them, the one message
// that names every failure, and what it writes (nothing without a checked box).

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include "frame/file_association_window.h"
#include "platform/file_association.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"
#include "support/xdg_sandbox.h"

namespace orv::test {
namespace {

// Records the extensions asked for; answers a failure where one is set.
class RecordingAssociation final : public FileAssociation {
public:
    // Every extension handed to associate, in call order; the tests compare it with a full list,
    // so it fixes the order in which Associate visits the boxes.
    QStringList asked;
    // Error text per extension; an extension with no entry gets value()'s empty QString, which the
    // window takes as success, as the no-message case below shows.
    QMap<QString, QString> failures;
    // The extension is recorded before the answer is looked up, so a failing extension still
    // appears in asked.
    QString associate(const QString& extension) override
    {
        asked.push_back(extension);
        return failures.value(extension);
    }
};

class AssociateWindow : public ::testing::Test {
protected:
    // Clears recorded messages, then unchecks every box with the window's own handler so each test
    // starts with none checked, then shows the window so a test can see Associate hide it.
    void SetUp() override
    {
        scriptedUi().clear();
        Form29->Button3Click();
        Form29->Show();
    }
    // Tests install associations that live on their stack; resetting to nullptr here keeps a
    // dangling pointer from reaching later tests.
    void TearDown() override
    {
        setFileAssociation(nullptr);
        Form29->Hide();
    }
    // Numbers are those of checkBox(n), the N in the object name CheckBoxN, not screen positions:
    // 18 is ICO, 3 is FITS, 2 is GIF in the table below.
    static void check(std::initializer_list<int> numbers)
    {
        for (int n : numbers) Form29->checkBox(n)->setChecked(true);
    }
};

TEST_F(AssociateWindow, BoxesStandInScreenOrderAndSelectAllChecksThemAll)
{
    EXPECT_EQ(Form29->GroupBox1->title(), QStringLiteral("Associate with extentions"));
    // Layout order differs from the numbering: CheckBox1 (BMP) is third on screen and CheckBox2
    // (GIF) is last.
    const char* const onScreen[][2] = {
        {"CheckBox3", "FITS"}, {"CheckBox4", "FIT"},   {"CheckBox1", "BMP"},   {"CheckBox5", "TGA"},
        {"CheckBox6", "PPM"},  {"CheckBox7", "JPG"},   {"CheckBox8", "PNG"},   {"CheckBox9", "TIFF"},
        {"CheckBox10", "MNG"}, {"CheckBox11", "JP2"},  {"CheckBox12", "PCX"},  {"CheckBox13", "HIPS"},
        {"CheckBox14", "RAS"}, {"CheckBox15", "WMF"},  {"CheckBox16", "EMF"},  {"CheckBox17", "CUR"},
        {"CheckBox18", "ICO"}, {"CheckBox2", "GIF"},
    };
    QLayout* group = Form29->GroupBox1->layout();
    ASSERT_EQ(group->count(), 18);
    for (int i = 0; i < 18; ++i) {
        auto* box = qobject_cast<QCheckBox*>(group->itemAt(i)->widget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), QLatin1String(onScreen[i][0]));
        EXPECT_EQ(box->text(), QLatin1String(onScreen[i][1]));
        // The layout item must be the same widget findChild returns under that name, so no second
        // box carries the name.
        EXPECT_EQ(box, Form29->findChild<QCheckBox*>(QLatin1String(onScreen[i][0])));
    }
    // A newly built window, not Form29 that SetUp already unchecked, shows the boxes start
    // unchecked by construction.
    TForm29 fresh;
    for (int n = 1; n <= 18; ++n) EXPECT_FALSE(fresh.checkBox(n)->isChecked()) << "unchecked at first: " << n;
    EXPECT_EQ(Form29->Button1->text(), QStringLiteral("Associate"));
    EXPECT_EQ(Form29->Button2->text(), QStringLiteral("Select all"));
    EXPECT_EQ(Form29->Button3->text(), QStringLiteral("Unselect all"));

    // click() goes through the buttons' signal connections, which the direct Button2Click and
    // Button3Click calls elsewhere do not test.
    Form29->Button2->click();
    for (int n = 1; n <= 18; ++n) EXPECT_TRUE(Form29->checkBox(n)->isChecked()) << n;
    Form29->Button3->click();
    for (int n = 1; n <= 18; ++n) EXPECT_FALSE(Form29->checkBox(n)->isChecked()) << n;
}

TEST_F(AssociateWindow, AssociateVisitsTheBoxesInControlOrderAndReportsFailuresTogether)
{
    RecordingAssociation recording;
    setFileAssociation(&recording);
    // With all 18 checked, associate is asked once per extension.
    Form29->Button2Click();
    recording.failures.insert(QStringLiteral("GIF"), QStringLiteral("Cannot write /x/orvantica.desktop: Disk full"));
    recording.failures.insert(QStringLiteral("HIPS"), QStringLiteral("update-mime-database is not installed"));
    Form29->Button1->click();
    // The order is box number 1 to 18 (BMP is CheckBox1, GIF CheckBox2, FITS CheckBox3), not the
    // screen order of the layout.
    EXPECT_EQ(recording.asked, (QStringList{"BMP", "GIF", "FITS", "FIT", "TGA", "PPM", "JPG", "PNG", "TIFF", "MNG",
                                            "JP2", "PCX", "HIPS", "RAS", "WMF", "EMF", "CUR", "ICO"}));
    // Two failures still give a single message: a header line, then one "EXT: error" line per
    // failure in visiting order.
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text, QStringLiteral("These file types could not be associated:\n"
                                                            "GIF: Cannot write /x/orvantica.desktop: Disk full\n"
                                                            "HIPS: update-mime-database is not installed"));
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
    // The window hides whether or not some extensions failed.
    EXPECT_FALSE(Form29->Visible());

    // Only the checked boxes, still in control order; all well: no message.
    recording.asked.clear();
    recording.failures.clear();
    scriptedUi().clear();
    // The boxes are ticked as 18, 3, 2, yet asked comes back GIF, FITS, ICO: box-number order, not
    // the order of ticking.
    Form29->Button3Click();
    check({18, 3, 2});
    Form29->Show();
    Form29->Button1Click();
    EXPECT_EQ(recording.asked, (QStringList{"GIF", "FITS", "ICO"}));
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_FALSE(Form29->Visible());
}

TEST_F(AssociateWindow, NoCheckedBoxWritesNothingAndOnlyHides)
{
    // A real XdgFileAssociation over a sandbox, so comparing the sandbox's file list before and
    // after proves a click with nothing checked touches no file.
    XdgSandbox sandbox;
    XdgFileAssociation association(sandbox.places(QStringLiteral("/usr/bin/orvantica")));
    setFileAssociation(&association);
    const auto before = sandbox.files();
    Form29->Button1Click();
    EXPECT_EQ(sandbox.files(), before);
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_FALSE(Form29->Visible());
}

TEST_F(AssociateWindow, AnUnwritableApplicationsFolderGivesOneMessageNamingIt)
{
    // Two ways to make the applications folder unusable; each row runs in a fresh sandbox.
    const struct {
        const char* name;
        bool readOnlyFolder;  // else a file stands where the folder belongs
    } rows[] = {{"read-only folder", true}, {"a file in the folder's place", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Root can write into a read-only folder, so for root that row would not fail and is
        // skipped.
        if (r.readOnlyFolder && geteuid() == 0) continue;  // root writes there anyway
        scriptedUi().clear();
        XdgSandbox sandbox;
        if (r.readOnlyFolder) {
            ASSERT_TRUE(QDir().mkpath(sandbox.applications()));
            QFile::setPermissions(sandbox.applications(), QFile::ReadOwner | QFile::ExeOwner);
        } else {
            // A plain empty file at the folder's path, so neither the folder nor files inside it
            // can be made.
            writeBytes(sandbox.applications(), "");
        }
        XdgFileAssociation association(sandbox.places(QStringLiteral("/usr/bin/orvantica")));
        setFileAssociation(&association);
        Form29->Button3Click();
        // Boxes 2 and 3 are GIF and FITS, so the message has a header line and exactly two failure
        // lines, GIF first.
        check({2, 3});
        Form29->Show();
        Form29->Button1Click();
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        const QStringList lines = scriptedUi().messages[0].text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[1].startsWith(QLatin1String("GIF: "))) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith(QLatin1String("FITS: "))) << lines[2].toStdString();
        // Every failure line names the applications folder, so the user sees which path could not
        // be written.
        for (const QString& line : lines.mid(1)) EXPECT_TRUE(line.contains(sandbox.applications())) << line.toStdString();
        // When every extension failed, no mimeapps file is written either.
        EXPECT_FALSE(QFile::exists(sandbox.mimeApps()));
        EXPECT_FALSE(Form29->Visible());
        // Gives write permission back before the sandbox is destroyed at the end of the iteration,
        // so a read-only folder does not keep it from being removed.
        QFile::setPermissions(sandbox.applications(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace
} // namespace orv::test
