/*
 * Reads script lines through ScriptReader, whose three readers share ScriptColumn. startLine sets
 * the line, readWord takes the command from column 0 and leaves the column after its delimiter,
 * and each ReadScriptNumber or ReadScriptText call continues from there up to the next ";" or ")".
 * A number's kept text goes through convertScriptNumber, and a caller can then pass the result,
 * with minusBeforeLastNumber, to applyNumberRule. The rest names saved files and keeps their
 * counter, and lists the files of a folder run and sets its progress title.
 */
#include "scripting/script_language.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/rounding.h"

namespace orv::script {

namespace {

bool endsWord(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(';');
}

bool endsArgument(QChar c) { return c == QLatin1Char(';') || c == QLatin1Char(')'); }

bool keptInNumber(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Lower case of the ASCII letters only: the command words are ASCII, and no other letter may turn
// into one of theirs.
QString asciiLower(QString word)
{
    for (QChar& c : word)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return word;
}

// The largest counter value: the next number must still be a 32-bit integer.
constexpr std::int64_t kMaxImageIndex = 2147483646;
// A counter file is a few digits; anything longer is no counter.
constexpr qint64 kMaxIndexFileBytes = 64;

} // namespace

ScriptReader::ScriptReader(std::function<void(const QString&)> showParameters)
    : showParameters_(std::move(showParameters))
{
}

void ScriptReader::startLine(std::int32_t index, const QString& text)
{
    ScriptLine = index;
    ScriptColumn = 0;
    line_ = text;
    minusBeforeNumber_ = false;
}

QString ScriptReader::readWord()
{
    // The word is always read from the line's start, whatever earlier readers consumed. Example:
    // "crop(10;20)" yields "crop" with ScriptColumn at 5, just after "("; a line that starts with
    // a blank yields an empty word.
    ScriptColumn = 0;
    QString word;
    const qsizetype length = line_.size();
    while (ScriptColumn < length) {
        const QChar c = line_[ScriptColumn++];
        if (!endsWord(c)) word += c;
        // Checked after each character, so "//" returns as soon as the second slash is read, with
        // no delimiter needed.
        if (word == QLatin1String("//")) return word;
        if (endsWord(c)) return asciiLower(word);
    }
    return QString();
}

void ScriptReader::showKept(const QString& kept) const
{
    if (showParameters_) showParameters_(QStringLiteral("Parameters: ") + kept);
}

std::optional<long double> ScriptReader::ReadScriptNumber()
{
    QString kept;
    minusBeforeNumber_ = false;
    const qsizetype length = line_.size();
    while (ScriptColumn < length) {
        const QChar c = line_[ScriptColumn++];
        if (endsArgument(c)) break;
        // Letters and blanks are dropped, not refused, so "1 000" is kept as "1000".
        if (!keptInNumber(c)) continue;
        // ScriptColumn already points past c, so ScriptColumn − 2 indexes the character before it.
        // Example: after "gamma(" the column is 6; "-1,5)" skips "-", keeps "1" with the minus
        // noted, keeps ",5", stops at ")", giving 1.5.
        if (kept.isEmpty()) minusBeforeNumber_ = ScriptColumn >= 2 && line_[ScriptColumn - 2] == QLatin1Char('-');
        kept += c;
    }
    showKept(kept);
    return convertScriptNumber(kept);
}

QString ScriptReader::ReadScriptText()
{
    QString kept;
    const qsizetype length = line_.size();
    while (ScriptColumn < length) {
        const QChar c = line_[ScriptColumn++];
        if (endsArgument(c)) break;
        kept += c;
    }
    showKept(kept);
    return kept;
}

std::optional<long double> convertScriptNumber(const QString& kept)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(kept.size()));
    int separators = 0;
    bool digit = false;
    for (const QChar c : kept) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            ++separators;
            // Both separators become ".", which std::from_chars uses regardless of locale.
            text += '.';
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digit = true;
            text += static_cast<char>(c.unicode());
        } else {
            return std::nullopt;
        }
    }
    // For example "." has no digit and "1.2.3" has two separators; both are refused.
    if (!digit || separators > 1) return std::nullopt;
    long double value = 0.0L;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<long double> applyNumberRule(long double value, bool negative, const NumberRule& rule)
{
    if (!(std::fabs(value) < kArgumentLimit)) return std::nullopt;
    if (negative && rule.signAllowed) value = -value;
    if (rule.rounded) {
        value = roundHalfEvenValue(value);
        // Rounding can reach the limit: 2147483647.5 rounds to the even 2147483648 and is refused.
        if (!(std::fabs(value) < kArgumentLimit)) return std::nullopt;
    }
    if (value < rule.min || value > rule.max) {
        if (!rule.clamp) return std::nullopt;
        // Example: with min 0 and max 255, 300 becomes 255 under clamp and is refused otherwise.
        value = std::clamp(value, rule.min, rule.max);
    }
    return value;
}

QString scriptNumberText(std::int64_t n)
{
    const QString digits = QString::number(n);
    if (n < 10) return QStringLiteral("00") + digits;
    if (n < 100) return QStringLiteral("0") + digits;
    return digits;
}

QString scriptOutputName(const QString& programFolder, const QString& prefix, std::int64_t n, const QString& extension)
{
    // programFolder is joined with no separator added: "/app/", "img", 5, ".bmp" gives
    // "/app/output/img005.bmp".
    return programFolder + QStringLiteral("output/") + prefix + scriptNumberText(n) + extension;
}

bool isSafeOutputPrefix(const QString& prefix)
{
    return !prefix.contains(QLatin1Char('/')) && !prefix.contains(QLatin1Char('\\')) &&
           !prefix.contains(QLatin1String("..")) && !prefix.contains(QChar(0)) &&
           !prefix.startsWith(QLatin1Char('~'));
}

QString imageIndexPath(const QString& programFolder) { return programFolder + QStringLiteral("scripts/image.idx"); }

std::optional<std::int32_t> readImageIndex(const QString& path, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<std::int32_t> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!QFileInfo::exists(path)) {
        // A missing counter is written with 0 before 0 is returned, and a failure to write it is
        // reported instead.
        if (const FileResult created = writeImageIndex(path, 0); !created) return fail(created.error);
        return 0;
    }
    QString readError;
    const std::optional<QByteArray> bytes = readWholeFile(path, &readError, kMaxIndexFileBytes);
    if (!bytes) return fail(readError);
    const QByteArray text = bytes->trimmed();
    bool ok = false;
    const qlonglong k = text.toLongLong(&ok);
    // Digits only: no sign, no blank inside.
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Trimming lets surrounding blanks and a line end pass, while the digit check refuses "+5",
    // "-1" and "1 2"; toLongLong clears ok on overflow.
    if (!ok || !digitsOnly || k > kMaxImageIndex)
        return fail(QStringLiteral("The image counter %1 does not hold a number").arg(path));
    return static_cast<std::int32_t>(k);
}

FileResult writeImageIndex(const QString& path, std::int32_t n)
{
    return writeFileAtomically(path, QByteArray::number(n));
}

QString folderRunExtension(int row)
{
    static const char* const extensions[] = {".bmp", ".jpg", ".fits", ".fit", ".tga"};
    if (row < 0 || row >= static_cast<int>(std::size(extensions))) return QString();
    return QLatin1String(extensions[row]);
}

QStringList folderRunFiles(const QString& folder, const QString& extension)
{
    QStringList files;
    if (extension.isEmpty()) return files;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& entry : entries)
        if (entry.fileName().endsWith(extension, Qt::CaseInsensitive)) files << entry.absoluteFilePath();
    // Names equal apart from case fall back to a case-sensitive order, so "A.bmp" comes before
    // "a.bmp" and the result does not depend on the unsorted listing.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return files;
}

QString folderRunTitle(int k, int count)
{
    // Example: k = 1 of 8 gives 12.5, rounded to 12; k = 3 of 8 gives 37.5, rounded to 38. A count
    // of 0 gives 100.
    const std::int64_t percent = count > 0 ? roundHalfEven(static_cast<long double>(k) * 100.0L / count) : 100;
    return (QString::number(percent) + QStringLiteral("% - Processing")).left(30);
}

} // namespace orv::script
