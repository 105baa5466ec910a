// Running scripts: which routine each line reaches with which arguments, the lines that do nothing
// or fail, the log and the debug boxes, and the numbering of saved files.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <optional>
#include <vector>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/editor_window.h"
#include "formats/windows/format_registry.h"
#include "scripting/script_fixture.h"
#include "scripting/script_language.h"
#include "scripting/windows/script_commands.h"
#include "scripting/windows/script_editor_window.h"
#include "support/document_state.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

using script::ScriptCall;

// Builds the expected call by value so the tables can compare recorded calls with EXPECT_EQ; the
// word is taken as Latin-1, and numbers and texts default to empty for words without arguments.
ScriptCall call(const char* word, std::vector<long double> numbers = {}, QStringList texts = {})
{
    return {QLatin1String(word), std::move(numbers), std::move(texts)};
}

// Files anywhere in the program folder, with their paths relative to it.
QStringList programFiles()
{
    // Lists every regular file under the program folder, however deep, so a test can prove that a
    // refused line created or removed nothing anywhere.
    QStringList files;
    const QDir home(Form1->ProgramFolder);
    QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << home.relativeFilePath(it.next());
    // Sorted so that two listings compare equal whatever order the directory iterator returns them
    // in.
    files.sort();
    return files;
}

// Adds call recording to the script fixture; runScript, logLines and the image loaders come from
// ScriptTest.
class ScriptCommandsTest : public ScriptTest {
protected:
    // Runs `script` with every binding recorded instead of carried out.
    std::vector<ScriptCall> record(const QString& script)
    {
        std::vector<ScriptCall> calls;
        // The hook captures `calls` by reference and returns true, so each binding counts as done
        // and the run goes on to the next line without touching the image.
        script::setBindingHook([&calls](const ScriptCall& c) {
            calls.push_back(c);
            return true;
        });
        runScript(script);
        // Cleared before returning, because the hook would otherwise still refer to the local
        // vector after this function ends.
        script::setBindingHook({});
        return calls;
    }
};

// The command table must hold exactly the language's words, in the same order, so a word added to
// only one of the two lists fails here.
TEST_F(ScriptCommandsTest, EveryWordOfTheLanguageIsBound)
{
    QStringList words;
    for (const char* w : script::kScriptWords) words << QLatin1String(w);
    EXPECT_EQ(script::commandTableWords(), words);
}

// Bound means the line reached a binding and logged "... Done"; Nothing means it logged "... Done"
// without any call; Fails means it stopped the run.
enum class Outcome { Bound, Nothing, Fails };

struct LineCase {
    QString line;
    Outcome outcome;
    // Left empty for Nothing and Fails cases, which expect no call from the line itself.
    std::optional<ScriptCall> bound = std::nullopt;
};

TEST_F(ScriptCommandsTest, LineTable)
{
    const ScriptCall crop = call("crop", {10, 20, 300, 200});
    const QString sans = QStringLiteral("DejaVu Sans");
    // Worked cases from the table: "crop(10;20;300;200;5); more" still binds four numbers, so
    // extra arguments and trailing text are dropped; bin_mean(2.5) gives 2 and bin_rm10(3.5) gives
    // 4 (half to even); undo(-1) gives 1 because only brightness keeps a sign; save_jpeg(150)
    // clamps to 100 and save_jpeg(0) to 1.
    const LineCase cases[] = {
        // Words in any case, with or without a blank before the arguments.
        {"crop(10;20;300;200);", Outcome::Bound, crop},
        {"crop (10;20;300;200);", Outcome::Bound, crop},
        {"CROP(10;20;300;200);", Outcome::Bound, crop},
        {"crop(10;20;300;200;5); more", Outcome::Bound, crop},
        {"crop(0;0;0;0);", Outcome::Bound, call("crop", {0, 0, 0, 0})},
        // A word needs ";", "(", ")" or a blank after it.
        {"drawimage", Outcome::Nothing},
        {"drawimage;", Outcome::Bound, call("drawimage")},
        {"drawimage now", Outcome::Bound, call("drawimage")},
        {"// crop(1;2;3;4);", Outcome::Nothing},
        {" crop(1;2;3;4);", Outcome::Nothing},
        {"", Outcome::Nothing},
        {"cropx(1;2;3;4);", Outcome::Nothing},
        // Texts keep blanks and "(".
        {"prefix(my run);", Outcome::Bound, call("prefix", {}, {"my run"})},
        {"prefix (abc);", Outcome::Bound, call("prefix", {}, {"(abc"})},
        {"prefix();", Outcome::Bound, call("prefix", {}, {""})},
        // Numbers: both separators, no sign but for brightness, halves to even.
        {"hough(7;3);", Outcome::Bound, call("hough", {7, 3})},
        {"gamma(0.8);", Outcome::Bound, call("gamma", {0.8L})},
        {"gamma(0,8);", Outcome::Bound, call("gamma", {0.8L})},
        {"sharpen(2.5);", Outcome::Bound, call("sharpen", {2.5L})},
        {"brightness(-500);", Outcome::Bound, call("brightness", {-500})},
        {"brightness(500);", Outcome::Bound, call("brightness", {500})},
        {"undo(-1);", Outcome::Bound, call("undo", {1})},
        {"bin_mean(2.5);", Outcome::Bound, call("bin_mean", {2})},
        {"bin_rm10(3.5);", Outcome::Bound, call("bin_rm10", {4})},
        {"layer(15);", Outcome::Bound, call("layer", {15})},
        {"optimizehistogram(9);", Outcome::Bound, call("optimizehistogram", {9})},
        {"localautothreshold(8);", Outcome::Bound, call("localautothreshold", {8})},
        {"shrink(1;1);", Outcome::Bound, call("shrink", {1, 1})},
        // Colours are bytes; opacity and JPEG quality are clamped.
        {"copyright(5;20;511;256;1;250;DejaVu Sans;c 2024 me);", Outcome::Bound,
         call("copyright", {5, 20, 511, 256, 1, 100}, {sans, "c 2024 me"})},
        {"save_jpeg(150);", Outcome::Bound, call("save_jpeg", {100})},
        {"save_jpeg(0);", Outcome::Bound, call("save_jpeg", {1})},
        {"save_bmp;", Outcome::Bound, call("save_bmp")},
        {"autothreshold; and words", Outcome::Bound, call("autothreshold")},
        // Arguments that are no number.
        {"crop(1;2;3);", Outcome::Fails},
        {"gamma();", Outcome::Fails},
        {"gamma(0.8.1);", Outcome::Fails},
        {"brightness(abc);", Outcome::Fails},
        {"save_jpeg(best);", Outcome::Fails},
        // Arguments outside their operation's domain.
        {"bin_mean(0);", Outcome::Fails},
        {"bin_max(256);", Outcome::Fails},
        {"bin_min(0.4);", Outcome::Fails},
        {"shrink(0;5);", Outcome::Fails},
        {"shrink(5;0);", Outcome::Fails},
        {"localautothreshold(0);", Outcome::Fails},
        {"localautothreshold(9);", Outcome::Fails},  // wider than the image
        {"layer(16);", Outcome::Fails},
        {"crop(30;20;10;200);", Outcome::Fails},
        {"crop(10;200;30;20);", Outcome::Fails},
        {"brightness(3000000000);", Outcome::Fails},
        {"brightness(-2147483648);", Outcome::Fails},
        {"gamma(99999999999);", Outcome::Fails},
        {"sharpen(2147483648);", Outcome::Fails},
        {"undo(99999999999);", Outcome::Fails},
        {"copyright(0;0;1;1;1;50;Sans;x);", Outcome::Fails},
        {"copyright(0;1001;1;1;1;50;Sans;x);", Outcome::Fails},
        {"copyright(0;20;1;1;1;50);", Outcome::Bound, call("copyright", {0, 20, 1, 1, 1, 50}, {"", ""})},
        // Prefixes that would write outside the output folder.
        {"prefix(../x);", Outcome::Fails},
        {"prefix(/etc/x);", Outcome::Fails},
        {"prefix(a\\b);", Outcome::Fails},
        {"prefix(~x);", Outcome::Fails},
        {"prefix(a..b);", Outcome::Fails},
    };
    // An 8×6 image: localautothreshold(9) fails as wider than it, while crop(10;20;300;200) still
    // binds, so crop is checked for corner order, not against the image size.
    loadScriptImage(8, 6);
    // Each case is followed by this line: a line that binds or does nothing lets the run reach it
    // and record undo(1), while a failing line stops the run first.
    const QString sentinel = QStringLiteral("undo(1);");
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The log is cleared per case so logLines holds only this case's lines.
        Form78->Memo1->clear();
        const std::vector<ScriptCall> calls = record(c.line + QLatin1Char('\n') + sentinel);
        if (c.outcome == Outcome::Fails) {
            EXPECT_TRUE(calls.empty());
            // A failing line is logged bare, without "... Done", and the sentinel never appears.
            EXPECT_EQ(logLines(), QStringList{c.line});
            continue;
        }
        std::vector<ScriptCall> expected;
        // Nothing cases push no call of their own, so only the sentinel's undo(1) is expected.
        if (c.bound) expected.push_back(*c.bound);
        expected.push_back(call("undo", {1}));
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(logLines(), (QStringList{c.line + QStringLiteral("... Done"), sentinel + QStringLiteral("... Done")}));
    }
}

TEST_F(ScriptCommandsTest, RefusedArgumentsChangeNothingAndWriteNothing)
{
    // Refused lines, each followed in the run by brightness(5), which would change the image if
    // the run went on; the prefix cases add save_bmp, which would write a file if the refused
    // prefix let the run continue.
    const char* lines[] = {
        "bin_mean(0);", "bin_rms(256);", "shrink(0;5);", "localautothreshold(0);", "localautothreshold(99);",
        "layer(16);", "crop(30;20;10;200);", "brightness(3000000000);", "copyright(0;5000;1;1;1;50;Sans;x);",
        "prefix(../../escape);\nsave_bmp;", "prefix(/tmp/escape);\nsave_bmp;", "save_jpeg(x);",
    };
    // Every line is checked both on a colour image and on a single layer.
    for (const bool colour : {true, false}) {
        for (const char* line : lines) {
            SCOPED_TRACE(std::string(line) + (colour ? " (colour)" : " (layer)"));
            colour ? loadScriptImage(8, 6) : loadScriptLayer(8, 6);
            const DocumentState before = DocumentState::take();
            const QStringList filesBefore = programFiles();
            runScript(QString::fromLatin1(line) + QStringLiteral("\nbrightness(5);"));
            // The whole document, the files under the program folder and the message boxes must
            // all be as before: the refusal is silent apart from the log.
            expectUnchanged(before);
            EXPECT_EQ(programFiles(), filesBefore);
            EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
        }
    }
}

TEST_F(ScriptCommandsTest, LogAndDebugBoxes)
{
    loadScriptImage(8, 6);
    // Every binding succeeds without acting, so the log and the debug boxes come only from the
    // interpreter.
    script::setBindingHook([](const ScriptCall&) { return true; });
    // "\n\n" at the end gives four lines, the last one empty; the trailing newline after it adds
    // no fifth line.
    runScript(QStringLiteral("crop(1;2;3;4);\n// note\nx\n\n"), true);
    EXPECT_EQ(logLines(), (QStringList{"crop(1;2;3;4);... Done", "// note... Done", "x... Done", "... Done"}));
    // crop gives one "Parameters" box per number; "// note" shows "//" as its procedure, and the
    // unknown "x" and the empty line show an empty procedure yet still log "... Done".
    QStringList expected{"Procedure: crop", "Parameters: 1", "Parameters: 2", "Parameters: 3", "Parameters: 4",
                         "Procedure: //", "Procedure: ", "Procedure: "};
    EXPECT_EQ(scriptedUi().texts(), expected);
    // Every debug box is a plain box with an OK button only.
    for (const RecordedMessage& m : scriptedUi().messages) {
        EXPECT_EQ(m.icon, MsgIcon::None);
        EXPECT_EQ(m.buttons, MsgOk);
    }

    // The log goes on from run to run; an empty script logs nothing.
    scriptedUi().clear();
    // The log was not cleared, so it still holds the four lines of the previous run; an empty
    // script adds none and shows no box.
    runScript(QString());
    EXPECT_EQ(logLines().size(), 4);
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(ScriptCommandsTest, AnErrorInALineEndsTheRunThere)
{
    loadScriptLayer(8, 6);
    // crop(1;2;3) has too few numbers, so the run stops there and the last brightness line never
    // runs.
    runScript(QStringLiteral("brightness(100);\nshrink(4;3);\ncrop(1;2;3);\nbrightness(100);"));
    EXPECT_EQ(logLines(), (QStringList{"brightness(100);... Done", "shrink(4;3);... Done", "crop(1;2;3);"}));
    // What earlier lines did stays.
    EXPECT_EQ(Form11->ImageWidth, 4);
    EXPECT_EQ(Form11->ImageHeight, 3);

    // A refused operation fails its line after its own message.
    loadScriptImage(8, 6);
    // With the blue plane marked missing, balancelevels refuses, shows the missing-planes text as
    // its one message, and the run stops before brightness.
    Form11->BlueLoaded = false;
    Form78->Memo1->clear();
    runScript(QStringLiteral("balancelevels;\nbrightness(100);"));
    EXPECT_EQ(logLines(), QStringList{"balancelevels;"});
    EXPECT_EQ(scriptedUi().texts(), QStringList{colourPlanesMissingText()});
}

TEST_F(ScriptCommandsTest, SavesAreNumberedByOneCounter)
{
    loadScriptImage(6, 4);
    // All formats share one counter: bmp takes 001, eps 002 and tga 003; the later prefix names
    // only the tga, and the counter file holds "3" as text.
    runScript(QStringLiteral("save_bmp;\nsave_eps;\nprefix(my run);\nsave_tga24bit;"));
    EXPECT_EQ(outputFiles(), (QStringList{"my run003.tga", "save001.bmp", "save002.eps"}));
    EXPECT_EQ(fileBytes(imageCounter()), QByteArray("3"));

    // The prefix starts as "save" in every run.
    writeBytes(imageCounter(), "99");
    runScript(QStringLiteral("save_bmp;"));
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + QStringLiteral("save100.bmp")));
    writeBytes(imageCounter(), "999");
    runScript(QStringLiteral("save_fits48bit;"));
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + QStringLiteral("save1000.fits")));
    EXPECT_EQ(fileBytes(imageCounter()), QByteArray("1000"));

    // The script editor's "Clear index" starts the numbering again.
    Form78->Button4Click();
    runScript(QStringLiteral("save_bmp;"));
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + QStringLiteral("save001.bmp")));
    EXPECT_EQ(fileBytes(imageCounter()), QByteArray("1"));
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
}

TEST_F(ScriptCommandsTest, EverySaveWordWritesItsFormat)
{
    // A save line, whether it runs on a colour image or on one layer, and the one file it must
    // produce; both fits and both tga words share an extension.
    const struct {
        const char* line;
        bool colour;
        const char* file;
    } cases[] = {
        {"save_bmp;", true, "save001.bmp"},        {"save_jpeg(90);", true, "save001.jpg"},
        {"save_fits48bit;", true, "save001.fits"}, {"save_tga24bit;", true, "save001.tga"},
        {"save_eps;", true, "save001.eps"},        {"save_fits16bit;", false, "save001.fits"},
        {"save_tga;", false, "save001.tga"},       {"save_ppm;", false, "save001.ppm"},
        {"save_bmp;", false, "save001.bmp"},       {"save_jpeg(90);", false, "save001.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.colour ? " (colour)" : " (layer)"));
        // Counter and output folder are reset per case so every case writes number 001 into a
        // folder holding only that file.
        QFile::remove(imageCounter());
        QDir(outputFolder()).removeRecursively();
        QDir().mkpath(outputFolder());
        c.colour ? loadScriptImage(6, 4) : loadScriptLayer(6, 4);
        runScript(QLatin1String(c.line));
        EXPECT_EQ(outputFiles(), QStringList{QLatin1String(c.file)});
        EXPECT_EQ(fileBytes(imageCounter()), QByteArray("1"));
    }
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
}

TEST_F(ScriptCommandsTest, SavesThatCannotNumberOrWriteLeaveTheCounter)
{
    // The one-plane writers refuse the colour mode's stale edited plane before the counter is read.
    for (const char* line : {"save_fits16bit;", "save_tga;", "save_ppm;"}) {
        SCOPED_TRACE(line);
        loadScriptImage(6, 4);
        runScript(QLatin1String(line));
        EXPECT_EQ(logLines().last(), QLatin1String(line));
        EXPECT_FALSE(QFileInfo::exists(imageCounter()));
    }
    EXPECT_TRUE(outputFiles().isEmpty());

    // A counter that holds no number fails every save until it is cleared.
    writeBytes(imageCounter(), "twelve");
    runScript(QStringLiteral("save_bmp;\nsave_eps;"));
    EXPECT_EQ(logLines().last(), QStringLiteral("save_bmp;"));
    EXPECT_EQ(fileBytes(imageCounter()), QByteArray("twelve"));
    EXPECT_TRUE(outputFiles().isEmpty());

    // A writer that fails: the counter was created holding 0 and keeps it.
    QFile::remove(imageCounter());
    // The registry is copied, the bitmap writer is replaced by one that fails, and the copy is
    // assigned back afterwards so later tests write real files.
    const formats::FormatRegistry saved = formats::formatRegistry();
    formats::formatRegistry().registerWriter(formats::WriteRoutine::saveBitmap1, [](const QString&, int) { return false; });
    runScript(QStringLiteral("save_bmp;\nsave_eps;"));
    formats::formatRegistry() = saved;
    EXPECT_EQ(logLines().last(), QStringLiteral("save_bmp;"));
    // The counter file is created holding 0 and the failed write does not advance it.
    EXPECT_EQ(fileBytes(imageCounter()), QByteArray("0"));

    // Without the output folder the writer fails like any failing line.
    QDir(outputFolder()).removeRecursively();
    // With the output folder gone, save_eps fails, the counter keeps 0, the folder is not
    // recreated, and one message box is recorded.
    runScript(QStringLiteral("save_eps;\nsave_bmp;"));
    EXPECT_EQ(logLines().last(), QStringLiteral("save_eps;"));
    EXPECT_EQ(fileBytes(imageCounter()), QByteArray("0"));
    EXPECT_FALSE(QFileInfo::exists(outputFolder()));
    EXPECT_EQ(scriptedUi().messages.size(), 1u);
}

TEST_F(ScriptCommandsTest, OnePlaneCommandsInColourModeLeaveTheImage)
{
    // A colour image larger than the edited plane left by an earlier image: the one-plane tools
    // neither show an effect nor reach beyond that plane.
    loadScriptImage(40, 30);
    // A 5×5 edited plane left under a 40×30 colour image, so the one-plane tools run on a plane
    // smaller than the image.
    Form11->LayerPlane.allocate(5, 5);
    const DocumentState before = DocumentState::take();
    runScript(QStringLiteral("brightness(500);\ngamma(0.5);\nsharpen(1);\nsoften_mean;\noptimizehistogram(0);\n"
                             "optimizehistogram(1);\noptimizehistogram(2);\noptimizehistogram(3);\nundo(1);"));
    // All nine lines log "... Done", yet the red, green and blue planes match the snapshot.
    EXPECT_EQ(logLines().size(), 9);
    EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("... Done")));
    EXPECT_TRUE(samePlane(Form11->RedPlane, before.red));
    EXPECT_TRUE(samePlane(Form11->GreenPlane, before.green));
    EXPECT_TRUE(samePlane(Form11->BluePlane, before.blue));

    // The Hough transform refuses the colour mode.
    runScript(QStringLiteral("hough(1;2);\nundo(1);"));
    EXPECT_EQ(logLines().last(), QStringLiteral("hough(1;2);"));
}

} // namespace
} // namespace orv::test
