// The language file: the reader of resource-only Windows modules against pefile, the parsers of
// the header, string and window resources, and what malformed files give.

#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/file_io.h"
#include "frame/language_file.h"
#include "frame/locale_names.h"
#include "language_fixtures.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// Little-endian 32-bit values, as the language file stores them.
QByteArray le32(std::initializer_list<qint64> values)
{
    // Each value is narrowed to 32 bits before writing, so -1 is stored as 0xFFFFFFFF and -2 as
    // 0xFFFFFFFE; the tables below depend on this to write negative lengths.
    QByteArray out;
    for (const qint64 v : values) putLE(out, static_cast<std::uint32_t>(v));
    return out;
}

// One little-endian 16-bit unit per QChar and no terminator; "ab" gives 4 bytes, the length the
// string entries below use.
QByteArray utf16(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) putLE(out, static_cast<std::uint16_t>(c.unicode()));
    return out;
}

// Only the last suffix is replaced by .lcf, or .lcf is appended when there is none:
// "orvantica.3.0.exe" keeps its ".3.0".
TEST(LanguageFile, NamedAfterTheExecutable)
{
    EXPECT_EQ(languageFilePath("/opt/orvantica/bin/orvantica"), "/opt/orvantica/bin/orvantica.lcf");
    EXPECT_EQ(languageFilePath("/opt/o/orvantica.bin"), "/opt/o/orvantica.lcf");
    EXPECT_EQ(languageFilePath("/opt/o/orvantica.3.0.exe"), "/opt/o/orvantica.3.0.lcf");
}

// The names and bytes our reader returns for PE32+ and PE32 modules, and a name not stored in
// upper case, equal pefile's; every column of every string resource equals Python's decoding of
// its UTF-16LE bytes (German, Polish, Russian, Japanese, Korean and a character outside the
// basic plane among them).
TEST(LanguageFile, ResourcesAndTextsAgreeWithPefile)
{
    // PE32+, PE32, and a module whose names are not stored in upper case; each is listed and then
    // checked by the Python script.
    for (const char* name : {"main64", "main32", "mixedcase"}) {
        QString error;
        const auto module = PeResources::open(languageFixture(name), &error);
        ASSERT_TRUE(module) << name << ": " << error.toStdString();
        const auto header = parseLcHeader(*module->rcdata(QStringLiteral("LCHEADER")));
        ASSERT_TRUE(header);
        // Taken as the column count: with stringColumn(i) being i + 1 for a locale at position i,
        // the value for one past the last locale covers column 0 and every locale's column.
        const int columns = header->stringColumn(static_cast<int>(header->locales.size()));
        QByteArray listing, texts;
        for (const PeResources::Entry& e : module->entries()) {
            const QByteArrayView data = *module->rcdata(e.name);
            // One tab-separated line per resource: name, 1 for a numeric id or 0 for a name, and
            // the hex of its bytes, which the script compares with what pefile reads.
            listing += e.name.toUtf8() + '\t' + (e.numeric ? "1" : "0") + '\t' + data.toByteArray().toHex() + '\n';
            // Only resources whose name begins with a digit are decoded as string tables; LCHEADER
            // and the window resources are only listed.
            if (e.name.front().isDigit())
                for (int c = 0; c < columns; ++c) {
                    const auto text = stringResourceText(data, c);
                    // A missing text is written "-" while an empty text becomes an empty hex
                    // field, so the script can tell the two apart.
                    texts += e.name.toUtf8() + '\t' + QByteArray::number(c) + '\t' +
                             (text ? text->toUtf8().toHex() : QByteArray("-")) + '\n';
                }
        }
        const QString folder = referenceWorkFolder(QStringLiteral("lcf-listing"));
        writeBytes(folder + "/listing.txt", listing);
        writeBytes(folder + "/texts.txt", texts);
        // A zero exit code means the script found every line equal; otherwise its output explains
        // the difference.
        const ReferenceResult r = runReferenceCheck(
            "make_lcf.py", {"check", languageFixture(name), folder + "/listing.txt", folder + "/texts.txt"});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.output.toStdString();
    }
}

TEST(LanguageFile, FindsNamesIgnoringCaseAndDecimalNamesEitherWay)
{
    for (const char* file : {"main64", "mixedcase"}) {
        const auto module = PeResources::open(languageFixture(file));
        ASSERT_TRUE(module) << file;
        // Names match in any case, and decimal ids match whether stored as numbers or as names of
        // digits.
        for (const char* name : {"TFORM11", "tform11", "TForm11", "lcheader", "65010", "65011"})
            EXPECT_TRUE(module->rcdata(QString::fromLatin1(name))) << file << " " << name;
        // TFORM1 is only a prefix of TFORM11; a decimal lookup must be spelled exactly, so a sign,
        // a leading zero or a space finds nothing, nor does the empty name.
        for (const char* name : {"TFORM1", "65012", "+65010", "065010", " 65010", ""})
            EXPECT_FALSE(module->rcdata(QString::fromLatin1(name))) << file << " " << name;
    }
    // 65010 is a numeric id, 65011 a name made of digits.
    const auto module = PeResources::open(languageFixture("main64"));
    // Returns false for a name that is absent as well, so the false for 65011 means something only
    // because the loop above found that name.
    const auto numeric = [&](const char* name) {
        for (const auto& e : module->entries())
            if (e.name == QLatin1String(name)) return e.numeric;
        return false;
    };
    EXPECT_TRUE(numeric("65010"));
    EXPECT_FALSE(numeric("65011"));
}

TEST(LanguageFile, ColumnsOfTheChosenLanguage)
{
    // Header flags 1, locales 1031 and 1033: 1033 is position 1, string column 2, record entry 2.
    const auto module = PeResources::open(languageFixture("main64"));
    ASSERT_TRUE(module);
    const auto header = parseLcHeader(*module->rcdata("LCHEADER"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->flags, 1u);
    EXPECT_EQ(header->locales, (std::vector<std::uint32_t>{1031, 1033}));
    EXPECT_EQ(header->stringColumn(1), 2);
    EXPECT_EQ(header->stringColumn(0), 1);
    const struct {
        const char* id;
        int column;
        std::optional<QString> text;
    } rows[] = {
        {"65003", 2, QStringLiteral("Column 2")},
        {"65003", 1, QStringLiteral("Spalte 1")},
        {"65003", 0, QStringLiteral("Spalte 0")},
        {"65001", 2, QString()},  // length 0: an empty text
        {"65002", 2, std::nullopt},  // length −1: no text, the built-in one stays
        {"65003", 3, std::nullopt},  // no such column: its entry would lie in the texts
    };
    for (const auto& r : rows) {
        // The row's column is read from that string table; 65001 and 65002 differ only in the
        // stored length, 0 against -1.
        const auto text = stringResourceText(*module->rcdata(r.id), r.column);
        ASSERT_EQ(text.has_value(), r.text.has_value()) << r.id << " column " << r.column;
        if (text) {
            EXPECT_EQ(*text, *r.text) << r.id << " column " << r.column;
            // The returned empty text must be non-null, so callers can still tell an empty
            // translation from no translation.
            EXPECT_FALSE(text->isNull()) << "an empty text is a text";
        }
    }
    // Language 1 of the window resource; its second record has no text there, while language 0
    // below does.
    const auto records = parseWindowResource(*module->rcdata("TFORM23"), 1);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].key, "ListBox1-Items(1)");
    EXPECT_EQ((*records)[0].text, QStringLiteral("Red (en)"));
    EXPECT_EQ((*records)[1].text, std::nullopt);
    EXPECT_EQ((*parseWindowResource(*module->rcdata("TFORM23"), 0))[1].text, QStringLiteral("Grün"));
}

TEST(LanguageFile, MalformedHeaders)
{
    // A header is the 8 magic bytes, then flags and a locale count N, then N 32-bit locales: at
    // least 16 bytes.
    const QByteArray magic("LCHEADER");
    // N = 0 is accepted; 15 bytes is one short of the minimum; N = 3 with two locales stored, N =
    // 0xFFFFFFFF, and a 2-byte half locale must all be refused without reading past the bytes.
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<std::size_t> locales;
    } rows[] = {
        {"N = 0", magic + le32({0, 0}), 0},
        {"two locales", magic + le32({1, 2, 1031, 1033}), 2},
        {"15 bytes", (magic + le32({0, 0})).left(15), std::nullopt},
        {"wrong magic", QByteArray("LCHEADEX") + le32({0, 0}), std::nullopt},
        {"N one too large", magic + le32({1, 3, 1031, 1033}), std::nullopt},
        {"N at its largest", magic + le32({1, 0xFFFFFFFF, 1031}), std::nullopt},
        {"half a locale", magic + le32({1, 1}) + "\x07\x04", std::nullopt},
    };
    for (const auto& r : rows) {
        const auto header = parseLcHeader(r.bytes);
        ASSERT_EQ(header.has_value(), r.locales.has_value()) << r.name;
        if (header) {
            EXPECT_EQ(header->locales.size(), *r.locales) << r.name;
        }
    }
}

TEST(LanguageFile, MalformedStringEntriesHaveNoText)
{
    // Two columns: entries at 0 and 8, texts from 16.
    const QByteArray ab = utf16(QStringLiteral("ab"));
    // With "ab" the resource is 20 bytes: offset 17 plus 4 ends at 21 and 16 plus 6 at 22, both
    // past it; 0xFFFFFFF0 plus 0x7FFFFFF0 only passes if the sum wraps at 32 bits; 3 is not whole
    // UTF-16 units; 8 or 9 bytes hold no entry for column 1.
    const struct {
        const char* name;
        QByteArray bytes;
        int column;
        std::optional<QString> text;
    } rows[] = {
        {"valid", le32({16, 4, 0, -1}) + ab, 0, QStringLiteral("ab")},
        {"valid empty", le32({16, 4, 0, 0}) + ab, 1, QString()},
        {"offset past the end", le32({17, 4, 0, -1}) + ab, 0, std::nullopt},
        {"length past the end", le32({16, 6, 0, -1}) + ab, 0, std::nullopt},
        {"offset and length wrap around", le32({0xFFFFFFF0, 0x7FFFFFF0, 0, -1}) + ab, 0, std::nullopt},
        {"odd length", le32({16, 3, 0, -1}) + ab, 0, std::nullopt},
        {"negative length", le32({16, -2, 0, -1}) + ab, 0, std::nullopt},
        {"entry past the end", le32({16, 4}), 1, std::nullopt},
        {"half an entry", le32({16, 4}) + "\x10", 1, std::nullopt},
        {"negative column", le32({16, 4, 0, -1}) + ab, -1, std::nullopt},
        {"empty resource", QByteArray(), 0, std::nullopt},
    };
    // Every malformed row gives nullopt, not a partial or empty text.
    for (const auto& r : rows) EXPECT_EQ(stringResourceText(r.bytes, r.column), r.text) << r.name;
}

TEST(LanguageFile, MalformedWindowResources)
{
    // A record of one language: key entry, text entry, then the key "A-Caption" and the text "x".
    const QByteArray key("A-Caption");
    // One record: key entry pointing at byte 16 with length 9, the text entry, the 9 key bytes at
    // 16 to 24, then "x" as 2 bytes at 25, so the record is 27 bytes.
    const auto record = [&](qint64 textOffset, qint64 textLength) {
        return le32({16, key.size(), textOffset, textLength}) + key + utf16(QStringLiteral("x"));
    };
    // The text entry of the good record points right after the key: 16 + 9 = 25, length 2.
    const QByteArray good = record(16 + key.size(), 2);
    // The first value L is followed by min(L, 8) zero bytes, then the record count C, then C
    // 8-byte entries, then the record bodies; with L = 3 the count is at byte 7 and the single
    // entry at 11, so the body starts at 19.
    const auto resource = [](qint64 unused, qint64 count, const QByteArray& entries, const QByteArray& body) {
        return le32({unused}) + QByteArray(static_cast<int>(std::min<qint64>(unused, 8)), '\0') + le32({count}) +
               entries + body;
    };
    // Three levels of failure: a bad header, count or skip makes the whole resource unusable; a
    // bad record entry or key drops that record (0 records); a bad text keeps the record without
    // text, as 26 + 2 ends at 28, past the 27-byte record, and length 1 is odd.
    const struct {
        const char* name;
        QByteArray bytes;
        int language;
        std::optional<int> records;  // nothing: the resource is unusable
        bool text;                   // the first record has a text
    } rows[] = {
        {"valid", resource(3, 1, le32({8, 0}), good), 0, 1, true},
        {"no language 1", resource(3, 1, le32({8, 0}), good), 1, 1, false},
        {"C too large", resource(3, 100, le32({8, 0}), good), 0, std::nullopt, false},
        {"C at its largest", resource(3, 0xFFFFFFFF, le32({8, 0}), good), 0, std::nullopt, false},
        {"L past the end", le32({0x7FFFFFFF}), 0, std::nullopt, false},
        {"L at its largest", le32({0xFFFFFFFF, 1}), 0, std::nullopt, false},
        {"no count", le32({3}) + "abc", 0, std::nullopt, false},
        {"record past the end", resource(3, 1, le32({0x1000, 0}), good), 0, 0, false},
        {"record offset wraps", resource(3, 1, le32({0xFFFFFFFF, 0}), good), 0, 0, false},
        {"key past the end", resource(3, 1, le32({8, 0}), le32({16, 0x100, 25, 2}) + key), 0, 0, false},
        {"key of negative length", resource(3, 1, le32({8, 0}), le32({16, -9, 25, 2}) + key), 0, 0, false},
        {"text past the end", resource(3, 1, le32({8, 0}), record(26, 2)), 0, 1, false},
        {"odd text", resource(3, 1, le32({8, 0}), record(25, 1)), 0, 1, false},
        {"empty", QByteArray(), 0, std::nullopt, false},
    };
    // A record is compared only when the resource parsed and the record count matched.
    for (const auto& r : rows) {
        const auto records = parseWindowResource(r.bytes, r.language);
        ASSERT_EQ(records.has_value(), r.records.has_value()) << r.name;
        if (!records) continue;
        ASSERT_EQ(static_cast<int>(records->size()), *r.records) << r.name;
        if (!records->empty()) {
            EXPECT_EQ(records->front().key, key) << r.name;
            EXPECT_EQ(records->front().text.has_value(), r.text) << r.name;
            if (r.text) {
                EXPECT_EQ(*records->front().text, "x") << r.name;
            }
        }
    }
}

// Modules whose structure is broken are refused as a whole; so is every truncation of a valid
// one that cuts into its resources, and no single changed byte makes the reader leave the file.
TEST(LanguageFile, BrokenModulesAreRefused)
{
    // Fixtures with a loop at the root, a loop among the names, too deep a tree, and data outside
    // the file; each is refused with a non-empty error text.
    for (const char* name : {"loop_root", "loop_names", "deep", "outside"}) {
        QString error;
        EXPECT_FALSE(PeResources::open(languageFixture(name), &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    const QByteArray valid = fileBytes(languageFixture("main64"));
    const auto whole = PeResources::fromBytes(valid);
    ASSERT_TRUE(whole);
    // The farthest byte any resource's data reaches; every shorter prefix must be refused and the
    // prefix ending exactly there accepted, so nothing after the last data is needed.
    qint64 dataEnd = 0;
    for (const auto& e : whole->entries()) dataEnd = std::max(dataEnd, e.offset + e.size);
    for (qsizetype cut = 0; cut < dataEnd; ++cut)
        ASSERT_FALSE(PeResources::fromBytes(valid.left(cut))) << "cut at " << cut;
    EXPECT_TRUE(PeResources::fromBytes(valid.left(dataEnd)));

    // Each byte set to 0x00, 0xFF or 0x7F in turn: the reader may accept or refuse, but every
    // accepted entry must lie inside the changed bytes, and parsing it as its name implies must
    // not read outside.
    for (qsizetype at = 0; at < valid.size(); ++at)
        for (const char value : {'\x00', '\xFF', '\x7F'}) {
            QByteArray changed = valid;
            changed[at] = value;
            const auto module = PeResources::fromBytes(changed);
            if (!module) continue;
            for (const auto& e : module->entries()) {
                ASSERT_GE(e.offset, 0) << at;
                ASSERT_LE(e.offset + e.size, changed.size()) << at;
                if (e.name.front().isDigit()) (void)stringResourceText(*module->rcdata(e.name), 2);
                else (void)parseWindowResource(*module->rcdata(e.name), 1);
            }
        }

    // Files that are no module at all, and a file over 64 MiB.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("MZ"), QByteArray(4096, 'M'), valid.left(64)})
        EXPECT_FALSE(PeResources::fromBytes(bytes));
    const QString large = referenceWorkFolder(QStringLiteral("lcf-large")) + QStringLiteral("/large.lcf");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(valid);
        // The valid module padded to one byte over the limit, so the size alone must cause the
        // refusal.
        ASSERT_TRUE(file.resize(MaxLanguageFileSize + 1));
    }
    QString error;
    EXPECT_FALSE(PeResources::open(large, &error));
    EXPECT_FALSE(error.isEmpty());
    // Deleted here so the oversized file does not stay in the work folder.
    QFile::remove(large);
}

TEST(LocaleNames, TableAgreesWithPythonAndNamesLanguages)
{
    QByteArray listing;
    // One line per known LCID: the number, then Qt's language and territory codes joined by '_',
    // compared by the Python script with its own table.
    for (const LcidLocale& l : knownLcids())
        listing += QByteArray::number(l.lcid) + '\t' + QLocale::languageToCode(l.language).toLatin1() + '_' +
                   QLocale::territoryToCode(l.territory).toLatin1() + '\n';
    const QString path = referenceWorkFolder(QStringLiteral("lcids")) + QStringLiteral("/lcids.txt");
    writeBytes(path, listing);
    const ReferenceResult r = runReferenceCheck("make_lcf.py", {"lcids", path});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    EXPECT_EQ(lcidDisplayName(1033), "English (United States)");
    EXPECT_EQ(lcidDisplayName(1031), "German (Germany)");
    EXPECT_EQ(lcidDisplayName(1045), "Polish (Poland)");
    // Zero, an id Qt has no locale for, and the largest 32-bit value all give "<unknown>" instead
    // of failing.
    EXPECT_EQ(lcidDisplayName(0), "<unknown>");
    EXPECT_EQ(lcidDisplayName(0x7C04), "<unknown>");  // in the platform's list, not a Qt locale
    EXPECT_EQ(lcidDisplayName(0xFFFFFFFF), "<unknown>");
}

} // namespace
} // namespace orv::test
