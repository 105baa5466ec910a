// The "Pseudo color settings" window: palette tables from the sliders, the strip, the
// iso-luminance presets, palette files (save, open, refusals) and the shipped rainbow palette.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSlider>

#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "frame/forms.h"
#include "pixelops/palette_file.h"
#include "pixelops/windows/pseudo_color_settings_window.h"
#include "support/editor_test.h"
#include "support/hang_guard.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv {
namespace {

using test::scriptedUi;

// Returns the fifteen slider values all set to `v`; the value-initialisation leaves no entry
// undefined before the fill.
PaletteValues allAt(int v)
{
    PaletteValues p{};
    p.fill(v);
    return p;
}

// The 768 palette bytes: red, green, blue.
QByteArray tableBytes()
{
    // Concatenates the three 256-entry tables in red, green, blue order, one byte per entry,
    // giving the 768 bytes that the tests compare as a whole.
    QByteArray b;
    for (const auto* t : {&Form11->PseudoColorRed, &Form11->PseudoColorGreen, &Form11->PseudoColorBlue})
        b.append(reinterpret_cast<const char*>(t->data()), 256);
    return b;
}

class PseudoColorSettings : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        folder_ = test::referenceWorkFolder(QStringLiteral("palette-files"));
        Form45->setSliderValues(allAt(255));
        Form45->drawGraph();
    }
    // Only joins the folder and the name; the file need not exist.
    QString path(const char* name) const { return folder_ + QLatin1Char('/') + QLatin1String(name); }
    // A palette case for curves_check.py: the sliders, the tables and the file's bytes.
    static void addCase(QByteArray& cases, const QString& folder, const QString& name, const QByteArray& file)
    {
        // Case record for the check script: the fifteen slider values as 4-byte integers (60
        // bytes), then the 768 table bytes, then the file's bytes, which may be empty. The name is
        // listed as "palette <name>" in the index that the caller writes.
        QByteArray b;
        const PaletteValues v = Form45->sliderValues();
        for (int x : v) {
            // Widening to int32 keeps each value at exactly 4 bytes whatever the size of `int`.
            const std::int32_t x32 = x;
            b.append(reinterpret_cast<const char*>(&x32), 4);
        }
        b += tableBytes() + file;
        test::writeBytes(folder + QLatin1Char('/') + name + QStringLiteral(".bin"), b);
        cases += "palette " + name.toUtf8() + '\n';
    }
    QString folder_;
};

TEST_F(PseudoColorSettings, SaveWritesFifteenCrLfLinesAndOpenRestoresThePalette)
{
    Form45->vqTrackBar[1]->setValue(0);  // red node at 0 → curve value 1
    // Taken after the change, so the reopened file must give back exactly these tables.
    const QByteArray tables = tableBytes();
    EXPECT_EQ(Form11->PseudoColorRed[0], 255);

    // The dialog answer is queued before the handler runs; the scripted UI hands it out when the
    // save dialog is asked for.
    scriptedUi().saveAnswers.push_back(path("red.pal"));
    Form45->Save1Click();
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    const FileDialogRequest& request = scriptedUi().fileDialogs[0];
    EXPECT_EQ(request.directory, Form1->ProgramFolder + QStringLiteral("palettes/"));
    EXPECT_EQ(request.filters, QStringList{QStringLiteral("Palettes (*.pal)")});
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("pal"));
    // Slider 1 was set to 0 and the other fourteen stay at 255. The file holds one value per line
    // in slider order, each line ended by CR LF.
    QByteArray golden = "0\r\n";
    for (int i = 0; i < 14; ++i) golden += "255\r\n";
    EXPECT_EQ(test::fileBytes(path("red.pal")), golden);
    EXPECT_TRUE(scriptedUi().messages.empty());

    // Moving every slider to 17 makes the open visibly overwrite them; a no-op open would fail
    // both checks below.
    Form45->setSliderValues(allAt(17));
    scriptedUi().openAnswers.push_back(QStringList{path("red.pal")});
    Form45->S1Click();
    PaletteValues want = allAt(255);
    want[0] = 0;
    EXPECT_EQ(Form45->sliderValues(), want);
    EXPECT_EQ(tableBytes(), tables);

    // Saving over it asks first; No keeps the file, Yes replaces it.
    Form45->vqTrackBar[15]->setValue(3);
    for (const MsgButton answer : {MsgNo, MsgYes}) {
        scriptedUi().clear();
        scriptedUi().saveAnswers.push_back(path("red.pal"));
        scriptedUi().answers.push_back(answer);
        Form45->Save1Click();
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        EXPECT_EQ(scriptedUi().messages[0].text, QStringLiteral("File already exists. Do you want to overwrite it?"));
        EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(scriptedUi().messages[0].buttons, MsgYes | MsgNo);
        // The file equals `golden` exactly when the answer was No.
        EXPECT_EQ(test::fileBytes(path("red.pal")) == golden, answer == MsgNo);
    }
    EXPECT_TRUE(test::fileBytes(path("red.pal")).endsWith("255\r\n3\r\n"));
}

TEST_F(PseudoColorSettings, TablesFollowTheModelAndScipy)
{
    QByteArray cases;
    std::mt19937 rng(3);
    // Six slider sets: the two extremes, one fixed pattern and three random ones. The fixed seed
    // makes the random sets the same on every run.
    std::vector<PaletteValues> sets{allAt(255), allAt(0), {0, 255, 0, 255, 0, 10, 250, 128, 5, 100, 255, 255, 127, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        PaletteValues p{};
        // `% 256` keeps each random value in the slider range 0..255.
        for (int& v : p) v = static_cast<int>(rng() % 256);
        sets.push_back(p);
    }
    int n = 0;
    for (const PaletteValues& p : sets) {
        Form45->setSliderValues(p);
        QByteArray file;
        if (n == 2) {  // one case also hands the saved file to file(1)
            ASSERT_TRUE(WritePaletteFile(path("case.pal"), p));
            file = test::fileBytes(path("case.pal"));
        }
        // The post-increment names the cases p0..p5; case p2 is the fixed pattern that also
        // carries its file.
        addCase(cases, folder_, QStringLiteral("p%1").arg(n++), file);
        // The two extremes are checked here as well: all sliders at 255 give tables of all 0, and
        // all at 0 give tables of all 255.
        if (p == allAt(255)) EXPECT_EQ(tableBytes(), QByteArray(768, '\0'));
        if (p == allAt(0)) EXPECT_EQ(tableBytes(), QByteArray(768, '\xff'));
    }
    // The index is written once every case file exists, because the script reads it to find the
    // cases.
    test::writeBytes(folder_ + QStringLiteral("/cases.txt"), cases);
    const auto r = test::runReferenceCheck(QStringLiteral("curves_check.py"), {folder_});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

TEST_F(PseudoColorSettings, StripShowsTheTablesAndPresetsLeaveTheSlidersAlone)
{
    Form45->setSliderValues({0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 0, 255, 255, 255, 0});
    const QImage strip = Form45->Image1->picture();
    // The strip is 255 columns wide, so entries 0..254 each have a column and entry 255 has none.
    ASSERT_EQ(strip.size(), QSize(255, 50));
    for (int i : {0, 100, 254})
        for (int row : {0, 49})
            EXPECT_EQ(strip.pixel(i, row) & 0xFFFFFFu,
                      qRgb(Form11->PseudoColorRed[static_cast<std::size_t>(i)], Form11->PseudoColorGreen[static_cast<std::size_t>(i)],
                           Form11->PseudoColorBlue[static_cast<std::size_t>(i)]) & 0xFFFFFFu);

    struct Row {
        QAction* item;
        int entry;
        QRgb colour;
    };
    // Presets rewrite the tables only; this copy proves that the sliders stay where they were.
    const PaletteValues before = Form45->sliderValues();
    const Row rows[] = {{Form45->Preset1, 10, qRgb(255, 0, 0)},  {Form45->Preset1, 11, qRgb(3, 3, 3)},
                        {Form45->Preset1, 0, qRgb(255, 0, 0)},   {Form45->Preset21, 20, qRgb(20, 0, 0)},
                        {Form45->Preset21, 255, qRgb(85, 85, 85)}, {Form45->Preset31, 250, qRgb(0, 0, 0)},
                        {Form45->Preset31, 254, qRgb(254, 254, 254)}, {Form45->Preset31, 1, qRgb(170, 170, 170)}};
    for (const Row& r : rows) {
        r.item->trigger();
        const auto e = static_cast<std::size_t>(r.entry);
        EXPECT_EQ(qRgb(Form11->PseudoColorRed[e], Form11->PseudoColorGreen[e], Form11->PseudoColorBlue[e]), r.colour)
            << r.item->text().toStdString() << ' ' << r.entry;
        // Only entries below 255 are looked up on the strip, because entry 255 has no column; row
        // 25 is the middle of the 50 rows.
        if (r.entry < 255) EXPECT_EQ(Form45->Image1->picture().pixel(r.entry, 25) & 0xFFFFFFu, r.colour & 0xFFFFFFu);
    }
    EXPECT_EQ(Form45->sliderValues(), before);
}

TEST_F(PseudoColorSettings, BadPaletteFilesAreRefusedWithoutTouchingTheSliders)
{
    QByteArray fourteen;
    for (int i = 0; i < 14; ++i) fourteen += "12\r\n";
    QByteArray lf;
    for (int i = 0; i < 15; ++i) lf += QByteArray::number(i * 10) + '\n';
    // Leading spaces with trailing text, an out-of-range 300, a negative value and a plus sign,
    // then eleven more lines for fifteen in all; this file is accepted as well.
    QByteArray loose = "  7 red\r\n300\r\n-4\r\n+9\r\n";
    for (int i = 0; i < 11; ++i) loose += "1\r\n";
    struct Row {
        const char* name;
        QByteArray bytes;
        int badLine;  // 0: read
    };
    const Row rows[] = {
        {"short.pal", fourteen, 15},
        {"word.pal", "1\r\n2\r\nthree\r\n" + fourteen, 3},
        {"empty.pal", "", 1},
        {"blank.pal", "1\r\n\r\n" + fourteen, 2},
        {"lf.pal", lf, 0},
        {"loose.pal", loose, 0},
    };
    const PaletteValues start = allAt(200);
    for (const Row& r : rows) {
        // The sliders are reset on every row, so a refused file can be told apart from an earlier
        // file's values.
        Form45->setSliderValues(start);
        scriptedUi().clear();
        test::writeBytes(path(r.name), r.bytes);
        scriptedUi().openAnswers.push_back(QStringList{path(r.name)});
        Form45->S1Click();
        if (r.badLine) {
            EXPECT_EQ(Form45->sliderValues(), start) << r.name;
            ASSERT_EQ(scriptedUi().messages.size(), 1u) << r.name;
            const QString text = scriptedUi().messages[0].text;
            EXPECT_TRUE(text.contains(path(r.name))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("line %1 ").arg(r.badLine))) << text.toStdString();
        } else {
            EXPECT_TRUE(scriptedUi().messages.empty()) << r.name;
        }
    }
    // loose.pal is the last row, so the sliders hold its values: "  7 red" is read as 7, 300 as
    // 255, -4 as 0 and "+9" as 9.
    EXPECT_EQ(Form45->sliderValues(), (PaletteValues{7, 255, 0, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    Form45->setSliderValues(start);
    // lf.pal is reopened on its own because loose.pal replaced its values during the loop.
    scriptedUi().openAnswers.push_back(QStringList{path("lf.pal")});
    Form45->S1Click();
    EXPECT_EQ(Form45->sliderValues(), (PaletteValues{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}));

    // A file that cannot be opened at all.
    scriptedUi().clear();
    scriptedUi().openAnswers.push_back(QStringList{path("missing.pal")});
    Form45->S1Click();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains(path("missing.pal")));
}

TEST_F(PseudoColorSettings, APipeNamedLikeAPaletteIsRefusedAtOnce)
{
    // Nobody writes to the pipe: a reader that opened it as a file would wait for ever.
    const QString pipe = path("pipe.pal");
    // Removes a pipe left by an earlier run; `mkfifo` fails if the path already exists.
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const PaletteValues start = allAt(200);
    Form45->setSliderValues(start);
    scriptedUi().clear();
    scriptedUi().openAnswers.push_back(QStringList{pipe});
    {
        const test::HangGuard guard(pipe);
        Form45->S1Click();
    }
    // The pipe is removed before the checks, so a failing ASSERT does not leave it behind.
    QFile::remove(pipe);
    EXPECT_EQ(Form45->sliderValues(), start);
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text,
              QStringLiteral("Cannot read the palette file %1: not a regular file").arg(pipe));
}

TEST_F(PseudoColorSettings, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    struct Row {
        const char* what;
        QString file;
        bool readOnlyFolder;
    };
    // A name so long that the temporary file beside it cannot be made (fails even for root, who
    // may write into read-only folders).
    const QString longName = QString(250, QLatin1Char('p')) + QStringLiteral(".pal");
    // The first row blocks the final write by taking write permission off the folder. The second
    // makes the temporary file's name too long.
    const Row rows[] = {{"read-only folder", QStringLiteral("locked/old.pal"), true},
                        {"no room for the temporary file", longName, false}};
    for (const Row& r : rows) {
        // The effective user id 0 can write into the read-only folder, so that row would not fail.
        if (r.readOnlyFolder && geteuid() == 0) continue;  // root writes there anyway
        const QString target = folder_ + QLatin1Char('/') + r.file;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The content "old" is what each row expects to find after the failed save.
        test::writeBytes(target, "old");
        // Owner read and execute only: no new entries can be made in the folder.
        if (r.readOnlyFolder)
            QFile::setPermissions(QFileInfo(target).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        scriptedUi().clear();
        scriptedUi().saveAnswers.push_back(target);
        // The Yes goes to the overwrite question, which is messages[0]; the error report is
        // messages[1], hence two messages.
        scriptedUi().answers.push_back(MsgYes);
        Form45->Save1Click();
        ASSERT_EQ(scriptedUi().messages.size(), 2u) << r.what;
        EXPECT_TRUE(scriptedUi().messages[1].text.startsWith(QStringLiteral("Cannot save the palette file ") + target))
            << scriptedUi().messages[1].text.toStdString();
        EXPECT_EQ(scriptedUi().messages[1].icon, MsgIcon::Error);
        EXPECT_EQ(test::fileBytes(target), QByteArray("old")) << r.what;
        // Write permission is given back so that the folder can be written on later runs.
        if (r.readOnlyFolder)
            QFile::setPermissions(QFileInfo(target).absolutePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(PseudoColorSettings, TheShippedRainbowIsReadAtCreation)
{
    const QString rainbow = Form1->ProgramFolder + QStringLiteral("palettes/Rainbow.pal");
    ASSERT_TRUE(QFileInfo::exists(rainbow));
    // Creation is run again, so the tables come from the shipped file.
    Form45->FormCreate();
    // Names the channel that is strictly larger than both others, or '?' when none is.
    auto dominant = [](std::size_t i) {
        const int r = Form11->PseudoColorRed[i], g = Form11->PseudoColorGreen[i], b = Form11->PseudoColorBlue[i];
        return r > g && r > b ? 'r' : (g > r && g > b ? 'g' : (b > r && b > g ? 'b' : '?'));
    };
    EXPECT_EQ(dominant(0), 'b');
    EXPECT_EQ(dominant(128), 'g');
    EXPECT_EQ(dominant(255), 'r');
    EXPECT_TRUE(scriptedUi().messages.empty());

    // The shipped file itself: fifteen CR LF lines, the tables as the model gives them.
    QByteArray cases;
    // The sliders read from the shipped file, with the file's own bytes, checked by the same
    // script as the other palettes.
    addCase(cases, folder_, QStringLiteral("rainbow"), test::fileBytes(rainbow));
    test::writeBytes(folder_ + QStringLiteral("/cases.txt"), cases);
    const auto r = test::runReferenceCheck(QStringLiteral("curves_check.py"), {folder_});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    // Without the file the tables stay as they are (all 0 in a fresh document).
    const QString moved = rainbow + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(rainbow, moved));
    // Sliders at 100 change the tables. The second reset returns the document tables to all 0
    // while the sliders stay at 100. Creation without the file then leaves the tables at 0, so it
    // does not rebuild them from the sliders.
    Form11->resetToCreationDefaults();
    Form45->setSliderValues(allAt(100));
    Form11->resetToCreationDefaults();
    Form45->FormCreate();
    EXPECT_EQ(tableBytes(), QByteArray(768, '\0'));
    ASSERT_TRUE(QFile::rename(moved, rainbow));
}

TEST_F(PseudoColorSettings, RedrawShowsThePaletteWithoutAnUndoSnapshot)
{
    int snapshots = 0;
    // Counts undo snapshots; the redraw must not take any.
    Form11->undoSnapshot = [&] { ++snapshots; };
    Form11->CommitOnDraw = true;
    Form45->Button1Click();
    EXPECT_EQ(snapshots, 0);
    EXPECT_TRUE(Form11->CommitOnDraw);
    // Puts back the hook that saves history, as the preview tests' teardown also does.
    Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
}

} // namespace
} // namespace orv
