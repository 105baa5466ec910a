// The script language's readers, argument rules, file numbering and folder lists, without the
// editor.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

#include "scripting/script_language.h"
#include "support/test_files.h"

namespace orv::script {
namespace {

// The word runs up to the first blank, '(' or ';', and ScriptColumn points just past that
// character (crop( gives 5, drawimage; gives 10). A leading // is a word of its own, with the
// column right after the slashes. A word with no such character before the end of the line gives
// nothing, with the column at the line length.
TEST(ScriptLanguage, CommandWordOfALine)
{
    const struct {
        const char* line;
        const char* word;
        int column;  // ScriptColumn after the word
    } cases[] = {
        {"crop(10;20;300;200);", "crop", 5},
        {"crop (10;20;300;200);", "crop", 5},
        {"CROP(10;20;300;200);", "crop", 5},
        {"drawimage;", "drawimage", 10},
        {"drawimage ", "drawimage", 10},
        // A word that runs to the end of the line is no command.
        {"drawimage", "", 9},
        {"// crop(1;2;3;4);", "//", 2},
        {"//", "//", 2},
        {"abc//x;", "abc//x", 7},
        // A blank first gives the empty word; so does an empty line.
        {" crop(1;2;3;4);", "", 1},
        {"", "", 0},
        {";", "", 1},
        // Only ASCII letters are lower-cased: the Kelvin sign stays what it is.
        {"Bin_Mean(2);", "bin_mean", 9},
        {"\u212Aey;", "\u212Aey", 4},
    };
    ScriptReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        reader.startLine(3, QString::fromUtf8(c.line));
        EXPECT_EQ(reader.readWord(), QString::fromUtf8(c.word));
        EXPECT_EQ(reader.ScriptColumn, c.column);
        EXPECT_EQ(reader.ScriptLine, 3);
    }
}

// Arguments are separated by ';', and each reader call starts after the previous stop. Each call
// passes the text it kept to the callback as "Parameters: " plus that text, even when nothing is
// left.
TEST(ScriptLanguage, ArgumentsAreReadFromWhereTheLastReaderStopped)
{
    QStringList shown;
    ScriptReader reader([&shown](const QString& text) { shown << text; });
    reader.startLine(0, QStringLiteral("copyright(2; 1,5 ;x-7y;;Dejavu Sans;Hello (world) ;tail"));
    ASSERT_EQ(reader.readWord(), QStringLiteral("copyright"));
    EXPECT_EQ(reader.ReadScriptNumber(), 2.0L);
    // A comma serves as the decimal separator, and the blanks around 1,5 are dropped.
    EXPECT_EQ(reader.ReadScriptNumber(), 1.5L);
    // Letters and the sign are skipped; a "-" right before the first digit is remembered.
    EXPECT_EQ(reader.ReadScriptNumber(), 7.0L);
    EXPECT_TRUE(reader.minusBeforeLastNumber());
    // An empty argument is no number.
    EXPECT_EQ(reader.ReadScriptNumber(), std::nullopt);
    EXPECT_EQ(reader.ReadScriptText(), QStringLiteral("Dejavu Sans"));
    // A text keeps "(" and blanks and ends at ")".
    EXPECT_EQ(reader.ReadScriptText(), QStringLiteral("Hello (world"));
    // After ')' the argument holds only the blank before ';', which a text keeps.
    EXPECT_EQ(reader.ReadScriptText(), QStringLiteral(" "));
    EXPECT_EQ(reader.ReadScriptText(), QStringLiteral("tail"));
    // At the end of the line every reader finds nothing.
    EXPECT_EQ(reader.ReadScriptText(), QString());
    EXPECT_EQ(reader.ReadScriptNumber(), std::nullopt);
    EXPECT_EQ(shown, (QStringList{"Parameters: 2", "Parameters: 1,5", "Parameters: 7", "Parameters: ",
                                  "Parameters: Dejavu Sans", "Parameters: Hello (world", "Parameters:  ",
                                  "Parameters: tail", "Parameters: ", "Parameters: "}));

    reader.startLine(1, QStringLiteral("prefix (abc);"));
    ASSERT_EQ(reader.readWord(), QStringLiteral("prefix"));
    // readWord stopped at the blank, so the text argument begins at '(' and keeps it.
    EXPECT_EQ(reader.ReadScriptText(), QStringLiteral("(abc"));
    reader.startLine(2, QStringLiteral("brightness(- 500);"));
    reader.readWord();
    // A blank between '-' and the digits means the minus is not remembered, so the value reads as
    // a plain 500.
    EXPECT_EQ(reader.ReadScriptNumber(), 500.0L);
    EXPECT_FALSE(reader.minusBeforeLastNumber());
}

// Digits may have at most one '.' or ',' on either side of them; an exponent, a sign or a second
// separator makes no number. 2147483648 still converts, because range checks belong to
// applyNumberRule.
TEST(ScriptLanguage, NumberTexts)
{
    const struct {
        const char* kept;
        std::optional<long double> value;
    } cases[] = {
        {"0.8", 0.8L}, {"0,8", 0.8L}, {"12", 12.0L}, {".5", 0.5L}, {"5.", 5.0L}, {"007", 7.0L},
        {"2147483648", 2147483648.0L},
        {"", std::nullopt}, {".", std::nullopt}, {"1.2.3", std::nullopt}, {"1,2.3", std::nullopt},
        {"1e5", std::nullopt}, {"-5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(convertScriptNumber(QString::fromLatin1(c.kept)), c.value);
    }
    // A long run of digits converts (and is then refused by every rule); beyond the range of the
    // extended type it is no number.
    const std::optional<long double> huge = convertScriptNumber(QString(4000, QLatin1Char('9')));
    ASSERT_TRUE(huge);
    EXPECT_FALSE(applyNumberRule(*huge, false, NumberRule{}));
    EXPECT_EQ(convertScriptNumber(QString(5000, QLatin1Char('9'))), std::nullopt);
}

// As used here, the rule fields are: round or not, lower bound, upper bound, clamp instead of
// refuse, and apply a remembered minus. Rounding takes halves to even (2.5 gives 2, 3.5 gives 4).
// Under every rule, a value beyond 2147483647, raw or after rounding, is refused before any clamp.
TEST(ScriptLanguage, ArgumentRules)
{
    const NumberRule any{};
    const NumberRule factor{true, 1, 255};
    const NumberRule opacity{true, 0, 100, true};
    const NumberRule raw{false};
    const NumberRule signedValue{true, -2147483647.0L, 2147483647.0L, false, true};
    const struct {
        long double value;
        bool negative;
        const NumberRule* rule;
        std::optional<long double> taken;
    } cases[] = {
        {2.5L, false, &any, 2.0L},  // halves to even
        {3.5L, false, &any, 4.0L},
        {0.8L, false, &raw, 0.8L},
        {0.0L, false, &factor, std::nullopt},
        {255.0L, false, &factor, 255.0L},
        {256.0L, false, &factor, std::nullopt},
        {0.4L, false, &factor, std::nullopt},
        {250.0L, false, &opacity, 100.0L},
        {500.0L, true, &signedValue, -500.0L},
        {500.0L, true, &any, 500.0L},  // no sign unless the rule takes one
        {2147483647.0L, false, &any, 2147483647.0L},
        {2147483647.5L, false, &any, std::nullopt},  // rounds to 2^31
        {2147483648.0L, false, &raw, std::nullopt},
        {2147483648.0L, false, &opacity, std::nullopt},  // refused before any clamp
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(applyNumberRule(c.value, c.negative, *c.rule), c.taken);
    }
}

// A name is the folder, "output/", the prefix, the index padded to three digits and the extension;
// larger indexes simply grow (1000). Prefixes may be empty or hold blanks, single dots and a
// trailing tilde. They may not hold '/' or '\\', '..' anywhere, a leading '~' or an embedded NUL.
TEST(ScriptLanguage, OutputNamesAndPrefixes)
{
    EXPECT_EQ(scriptOutputName(QStringLiteral("/p/"), QStringLiteral("save"), 5, QStringLiteral(".bmp")),
              QStringLiteral("/p/output/save005.bmp"));
    EXPECT_EQ(scriptNumberText(1), QStringLiteral("001"));
    EXPECT_EQ(scriptNumberText(10), QStringLiteral("010"));
    EXPECT_EQ(scriptNumberText(100), QStringLiteral("100"));
    EXPECT_EQ(scriptNumberText(1000), QStringLiteral("1000"));
    for (const QString& p : {QStringLiteral("my run"), QString(), QStringLiteral("a.b"), QStringLiteral("x~")})
        EXPECT_TRUE(isSafeOutputPrefix(p)) << p.toStdString();
    for (const QString& p : {QStringLiteral("../x"), QStringLiteral("/abs"), QStringLiteral("a\\b"), QStringLiteral("a..b"),
                             QStringLiteral("~user"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        EXPECT_FALSE(isSafeOutputPrefix(p)) << p.toStdString();
}

// The scripts subfolder is made first because the counter lives there and is not created with its
// folders; the final check with a missing folder relies on this.
TEST(ScriptLanguage, ImageCounter)
{
    QTemporaryDir dir;
    const QString path = imageIndexPath(dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("scripts")));
    // A missing counter is created holding 0, without a line end.
    EXPECT_EQ(readImageIndex(path), 0);
    EXPECT_EQ(test::fileBytes(path), QByteArray("0"));
    ASSERT_TRUE(writeImageIndex(path, 999));
    EXPECT_EQ(test::fileBytes(path), QByteArray("999"));
    EXPECT_EQ(readImageIndex(path), 999);

    const struct {
        const char* bytes;
        std::optional<std::int32_t> k;
    } cases[] = {
        {"41\r\n", 41}, {"2147483646", 2147483646},
        {"", std::nullopt}, {"abc", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt}, {"1 2", std::nullopt},
        {"2147483647", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    // Only plain decimal digits are taken, optionally followed by a line end, up to 2147483646. An
    // empty file, letters, a sign, inner blanks, 2147483647 and anything larger are refused. Each
    // refusal here fills error, and each success leaves it empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        test::writeBytes(path, QByteArray(c.bytes));
        QString error;
        EXPECT_EQ(readImageIndex(path, &error), c.k);
        EXPECT_EQ(error.isEmpty(), c.k.has_value());
    }
    // A counter that cannot be created is no number either.
    EXPECT_EQ(readImageIndex(dir.path() + QStringLiteral("/missing/scripts/image.idx")), std::nullopt);
}

// Row 0 matches .bmp, 1 .jpg only (e.jpeg is skipped), 2 .fits and 3 .fit; rows 4 and 5 match
// nothing here. Matching ignores case, and the results sort ignoring case (a, b, C). Hidden files,
// directories, the symbolic link and names that only contain the extension are left out.
TEST(ScriptLanguage, FolderRunFilesAndTitles)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    for (const char* name : {"b.BMP", "a.bmp", "C.bmp", "d.bmp.txt", "x.fits", "y.FIT", "z.fit", ".hidden.bmp", "e.jpeg",
                             "f.jpg"})
        test::writeBytes(QDir(folder).filePath(QLatin1String(name)), "x");
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.bmp")));
    ASSERT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("a.bmp")), QDir(folder).filePath(QStringLiteral("link.bmp"))));

    auto names = [&](int row) {
        QStringList found;
        for (const QString& path : folderRunFiles(folder, folderRunExtension(row))) {
            EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
            found << QFileInfo(path).fileName();
        }
        return found;
    };
    EXPECT_EQ(names(0), (QStringList{"a.bmp", "b.BMP", "C.bmp"}));
    EXPECT_EQ(names(1), (QStringList{"f.jpg"}));
    EXPECT_EQ(names(2), (QStringList{"x.fits"}));
    EXPECT_EQ(names(3), (QStringList{"y.FIT", "z.fit"}));
    EXPECT_EQ(names(4), QStringList());
    EXPECT_EQ(names(5), QStringList());

    EXPECT_EQ(folderRunTitle(1, 4), QStringLiteral("25% - Processing"));
    EXPECT_EQ(folderRunTitle(4, 4), QStringLiteral("100% - Processing"));
    EXPECT_EQ(folderRunTitle(1, 8), QStringLiteral("12% - Processing"));  // 12.5, halves to even
    // 3 of 8 is 37.5, which rounds to the even 38, while 1 of 3 (33.3) rounds down to 33.
    EXPECT_EQ(folderRunTitle(3, 8), QStringLiteral("38% - Processing"));
    EXPECT_EQ(folderRunTitle(1, 3), QStringLiteral("33% - Processing"));
}

} // namespace
} // namespace orv::script
