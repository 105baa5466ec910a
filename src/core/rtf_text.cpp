#include "core/rtf_text.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

namespace orv {

namespace {

// Bytes 0x80..0x9F of Windows-1252; the five the code page leaves undefined keep their number.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 byte of `c`, or nothing when the code page has no such character.
std::optional<std::uint8_t> windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return std::uint8_t(c);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == c) return std::uint8_t(0x80 + i);
    return std::nullopt;
}

// Replaces surrogates that are not part of a pair by U+FFFD (numbers from \uN may pair up or not).
void mendSurrogates(QString& s)
{
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) s[i] = QChar(QChar::ReplacementCharacter);
    }
}

// Drops the line end that closes the last line: a text "a\nb\n" holds the lines "a" and "b".
void dropClosingLineEnd(RtfText& text)
{
    if (text.runs.empty()) return;
    QString& last = text.runs.back().text;
    if (!last.endsWith(QLatin1Char('\n'))) return;
    last.chop(1);
    if (last.isEmpty()) text.runs.pop_back();
}

RtfReadResult readPlainText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) {
        decoded.clear();
        decoded.reserve(bytes.size());
        for (const char b : bytes) decoded.append(windows1252Char(std::uint8_t(b)));
    }
    decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RtfReadResult result;
    result.ok = true;
    result.text.append(decoded, RtfFormat{});
    dropClosingLineEnd(result.text);
    return result;
}

// What a group's text is.
enum class Destination {
    Text,     // the document's text
    Skip,     // not part of the text (pictures, objects, document information, {\*…})
    Fonts,    // the font table
    Colours,  // the colour table
};

// What a group holds and hands on to the groups it opens.
struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colourIndex = 0;  // 0: the default colour
    int fontIndex = -1;   // -1: the default font (\deffN)
    int halfPoints = 0;
    int unicodeSkip = 1;  // \ucN: characters of fallback after each \uN
};

// Destinations whose groups hold nothing of the text.
bool isSkippedDestination(std::string_view word)
{
    static const char* const kSkipped[] = {
        "pict",   "object", "info",    "stylesheet", "header",  "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf",   "footnote", "listtable", "listoverridetable",
        "revtbl", "rsidtbl", "themedata", "colorschememapping", "latentstyles", "datastore",
        "xmlnstbl", "filetbl", "pgdsctbl",
    };
    for (const char* s : kSkipped)
        if (word == s) return true;
    return false;
}

// Characters named by control words.
std::optional<char16_t> namedCharacter(std::string_view word)
{
    static const struct {
        const char* word;
        char16_t c;
    } kNamed[] = {
        {"emdash", 0x2014}, {"endash", 0x2013},    {"emspace", 0x2003},   {"enspace", 0x2002},
        {"bullet", 0x2022}, {"lquote", 0x2018},    {"rquote", 0x2019},    {"ldblquote", 0x201C},
        {"rdblquote", 0x201D},
    };
    for (const auto& n : kNamed)
        if (word == n.word) return n.c;
    return std::nullopt;
}

class RtfReader {
public:
    explicit RtfReader(const QByteArray& bytes) : data_(bytes.constData()), size_(bytes.size()) {}

    RtfReadResult read()
    {
        RtfReadResult result;
        // The document's own group is opened by its first byte.
        stack_.reserve(kRtfMaxDepth);
        while (pos_ < size_ && !finished_) {
            const char c = data_[pos_++];
            switch (c) {
            case '{':
                if (int(stack_.size()) >= kRtfMaxDepth) {
                    result.error = QStringLiteral("groups nested more than %1 deep").arg(kRtfMaxDepth);
                    return result;
                }
                stack_.push_back(stack_.empty() ? GroupState{} : stack_.back());
                pendingSkip_ = 0;
                dirty_ = true;
                break;
            case '}':
                closeGroup();
                pendingSkip_ = 0;
                break;
            case '\\':
                controlWord();
                break;
            case '\r':
            case '\n':
                break;
            case '\t':
                character(u'\t');
                break;
            default:
                if (std::uint8_t(c) >= 0x20) character(windows1252Char(std::uint8_t(c)).unicode());
                break;
            }
        }
        flush();
        for (RtfRun& run : text_.runs) mendSurrogates(run.text);
        dropClosingLineEnd(text_);
        result.ok = true;
        result.text = std::move(text_);
        return result;
    }

private:
    GroupState& state() { return stack_.back(); }

    void closeGroup()
    {
        if (stack_.empty()) return;
        if (state().destination == Destination::Fonts) endFontEntry(false);
        // The table's own group closing: an entry without its ";" still counts.
        const bool tableGroup = stack_.size() < 2 || stack_[stack_.size() - 2].destination != Destination::Colours;
        if (state().destination == Destination::Colours && tableGroup && colourComponentsSet_) endColourEntry();
        stack_.pop_back();
        dirty_ = true;
        // Whatever follows the document's closing brace is not part of it.
        if (stack_.empty()) finished_ = true;
    }

    // Reads a control word or symbol after its backslash.
    void controlWord()
    {
        if (pos_ >= size_) return;
        const char first = data_[pos_];
        if (!isLetter(first)) {
            ++pos_;
            controlSymbol(first);
            return;
        }
        // The word: letters, at most 32 of them count (a longer word is unknown, and read to its end).
        wordLength_ = 0;
        int letters = 0;
        while (pos_ < size_ && isLetter(data_[pos_])) {
            if (letters < int(sizeof word_)) word_[wordLength_++] = data_[pos_];
            ++letters;
            ++pos_;
        }
        if (letters > int(sizeof word_)) wordLength_ = 0;
        // Its parameter: an optional minus and digits; more than ten digits make it out of range.
        bool hasParameter = false;
        bool inRange = true;
        bool negative = false;
        long long value = 0;
        if (pos_ < size_ && data_[pos_] == '-' && pos_ + 1 < size_ && isDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < size_ && isDigit(data_[pos_])) {
            hasParameter = true;
            if (++digits <= 10) value = value * 10 + (data_[pos_] - '0');
            else inRange = false;
            ++pos_;
        }
        if (negative) value = -value;
        if (value < INT32_MIN || value > INT32_MAX) inRange = false;
        // A blank after the word belongs to it.
        if (pos_ < size_ && data_[pos_] == ' ') ++pos_;
        const int parameter = inRange ? int(value) : 0;
        handleWord(hasParameter && inRange, hasParameter, parameter);
    }

    void handleWord(bool valid, bool hasParameter, int n)
    {
        const std::string_view w(word_, std::size_t(wordLength_));
        if (stack_.empty()) return;
        GroupState& s = state();
        // Binary data is skipped in every destination; data cut short ends the file.
        if (w == "bin") {
            if (!valid || n < 0 || n > size_ - pos_) {
                finished_ = true;
                return;
            }
            pos_ += n;
            consumeSkippedCharacter();
            return;
        }
        if (s.destination == Destination::Skip) return;
        if (isSkippedDestination(w)) {
            s.destination = Destination::Skip;
            return;
        }
        if (w == "fonttbl") {
            s.destination = Destination::Fonts;
            fontIndex_ = -1;
            fontName_.clear();
            return;
        }
        if (w == "colortbl") {
            s.destination = Destination::Colours;
            colourComponentsSet_ = false;
            red_ = green_ = blue_ = 0;
            return;
        }
        if (s.destination == Destination::Colours) {
            const int component = std::clamp(valid ? n : 0, 0, 255);
            if (w == "red") red_ = component, colourComponentsSet_ = true;
            else if (w == "green") green_ = component, colourComponentsSet_ = true;
            else if (w == "blue") blue_ = component, colourComponentsSet_ = true;
            return;
        }
        if (s.destination == Destination::Text && w == "deff") {
            if (valid) defaultFont_ = n;
            return;
        }
        // What is being skipped after a \uN counts this word as one character.
        if (consumeSkippedCharacter()) return;
        if (w == "u") {
            if (valid && n >= -32768 && n <= 65535) character(char16_t(n < 0 ? n + 65536 : n), true);
            pendingSkip_ = s.unicodeSkip;
            return;
        }
        if (w == "uc") {
            if (valid) s.unicodeSkip = std::clamp(n, 0, 255);
            return;
        }
        if (s.destination == Destination::Fonts) {
            if (w == "f" && valid) {
                endFontEntry(false);
                fontIndex_ = n;
                fontName_.clear();
            }
            return;
        }
        const bool on = !hasParameter || n != 0;
        if (w == "par" || w == "line") character(u'\n', true);
        else if (w == "tab") character(u'\t', true);
        else if (w == "b") setFormat(s.bold, on);
        else if (w == "i") setFormat(s.italic, on);
        else if (w == "ul") setFormat(s.underline, on);
        else if (w == "ulnone") setFormat(s.underline, false);
        else if (w == "cf") {
            if (valid) setFormat(s.colourIndex, n);
        } else if (w == "f") {
            if (valid) setFormat(s.fontIndex, n);
        } else if (w == "fs") {
            if (valid) setFormat(s.halfPoints, std::clamp(n, 0, 32767));
        } else if (w == "plain") {
            s.bold = s.italic = s.underline = false;
            s.colourIndex = 0;
            s.fontIndex = -1;
            s.halfPoints = 0;
            dirty_ = true;
        } else if (const auto named = namedCharacter(w)) {
            character(*named, true);
        }
    }

    void controlSymbol(char c)
    {
        if (stack_.empty()) return;
        GroupState& s = state();
        if (c == '*') {
            // An ignorable destination: nothing of it is text the reader knows.
            s.destination = Destination::Skip;
            return;
        }
        if (c == '\'') {
            int hex = 0;
            int digits = 0;
            while (digits < 2 && pos_ < size_ && hexValue(data_[pos_]) >= 0) {
                hex = hex * 16 + hexValue(data_[pos_++]);
                ++digits;
            }
            // A byte needs both of its digits.
            if (digits < 2) return;
            if (!consumeSkippedCharacter()) character(windows1252Char(std::uint8_t(hex)).unicode(), true);
            return;
        }
        // What is being skipped after a \uN counts this symbol as one character.
        if (consumeSkippedCharacter()) return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            character(char16_t(c), true);
            break;
        case '~':
            character(0x00A0, true);
            break;
        case '_':
            character(0x2011, true);
            break;
        case '\r':
        case '\n':
            character(u'\n', true);
            break;
        default:
            // \- (optional hyphen), \| and \: hold no text.
            break;
        }
    }

    // True when a character of a \uN fallback was due and is dropped.
    bool consumeSkippedCharacter()
    {
        if (pendingSkip_ <= 0) return false;
        --pendingSkip_;
        return true;
    }

    template <class T>
    void setFormat(T& field, T value)
    {
        if (field != value) {
            field = value;
            dirty_ = true;
        }
    }

    // A character of the current destination. An `escaped` one (written as a control word or
    // symbol) never ends a table entry.
    void character(char16_t c, bool escaped = false)
    {
        if (stack_.empty()) return;
        const Destination destination = state().destination;
        if (destination == Destination::Skip) return;
        if (consumeSkippedCharacter()) return;
        if (destination == Destination::Fonts) {
            if (c == u';' && !escaped) endFontEntry(true);
            else if (fontName_.size() < 256) fontName_.append(QChar(c));
            return;
        }
        if (destination == Destination::Colours) {
            if (c == u';' && !escaped) endColourEntry();
            return;
        }
        if (dirty_) {
            const RtfFormat now = currentFormat();
            if (!(now == pendingFormat_)) {
                flush();
                pendingFormat_ = now;
            }
            dirty_ = false;
        }
        pending_.append(QChar(c));
    }

    void flush()
    {
        if (!pending_.isEmpty()) text_.append(pending_, pendingFormat_);
        pending_.clear();
    }

    RtfFormat currentFormat() const
    {
        const GroupState& s = stack_.back();
        RtfFormat f;
        f.bold = s.bold;
        f.italic = s.italic;
        f.underline = s.underline;
        if (s.colourIndex > 0 && s.colourIndex < int(colours_.size()) && colours_[s.colourIndex]) {
            f.hasColour = true;
            f.colour = *colours_[s.colourIndex];
        }
        f.font = fonts_.value(s.fontIndex >= 0 ? s.fontIndex : defaultFont_);
        f.halfPoints = s.halfPoints;
        return f;
    }

    void endFontEntry(bool named)
    {
        if (fontIndex_ >= 0 && (named || !fontName_.trimmed().isEmpty())
            && (fonts_.size() < kRtfMaxTableEntries || fonts_.contains(fontIndex_)))
            fonts_.insert(fontIndex_, fontName_.trimmed());
        fontIndex_ = -1;
        fontName_.clear();
        dirty_ = true;
    }

    void endColourEntry()
    {
        if (colours_.size() < std::size_t(kRtfMaxTableEntries)) {
            if (colourComponentsSet_)
                colours_.push_back((std::uint32_t(red_) << 16) | (std::uint32_t(green_) << 8) | std::uint32_t(blue_));
            else
                colours_.push_back(std::nullopt);
        }
        colourComponentsSet_ = false;
        red_ = green_ = blue_ = 0;
        dirty_ = true;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    bool finished_ = false;
    std::vector<GroupState> stack_;
    char word_[32];
    int wordLength_ = 0;
    int pendingSkip_ = 0;

    QHash<int, QString> fonts_;
    int defaultFont_ = 0;
    int fontIndex_ = -1;
    QString fontName_;

    std::vector<std::optional<std::uint32_t>> colours_;
    bool colourComponentsSet_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;

    RtfText text_;
    QString pending_;
    RtfFormat pendingFormat_;
    bool dirty_ = true;
};

// ---- Writing ----

void appendEscaped(QByteArray& out, const QString& text, bool inTable)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // In a table, line ends and tabs are characters of a name.
        if (c == u'\n' && !inTable) out += "\\par\r\n";
        else if (c == u'\t' && !inTable) out += "\\tab ";
        else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F && !(inTable && c == u';')) out += char(c);
        else if (const auto b = windows1252Byte(c); b && (c >= 0x20 || inTable)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\'%02x", *b);
            out += hex;
        } else {
            // A number for the character (16-bit, signed as the format wants it) and "?" for
            // readers that cannot show it.
            out += "\\u" + QByteArray::number(c > 32767 ? int(c) - 65536 : int(c)) + "\\'3f";
        }
    }
}

} // namespace

QChar windows1252Char(std::uint8_t b)
{
    if (b >= 0x80 && b <= 0x9F) return QChar(kWindows1252High[b - 0x80]);
    return QChar(char16_t(b));
}

void RtfText::append(const QString& text, const RtfFormat& format)
{
    if (text.isEmpty()) return;
    if (!runs.empty() && runs.back().format == format) runs.back().text += text;
    else runs.push_back({text, format});
}

QString RtfText::plainText() const
{
    QString s;
    for (const RtfRun& run : runs) s += run.text;
    return s;
}

RtfReadResult readRichText(const QByteArray& bytes)
{
    if (!bytes.startsWith("{\\rtf")) return readPlainText(bytes);
    return RtfReader(bytes).read();
}

QByteArray writeRichText(const RtfText& text, const QString& defaultFont, int defaultHalfPoints)
{
    // Tables: the default font first, then the fonts and colours in the order the runs use them.
    QStringList fonts{defaultFont};
    std::vector<std::uint32_t> colours;
    for (const RtfRun& run : text.runs) {
        if (!run.format.font.isEmpty() && !fonts.contains(run.format.font)) fonts << run.format.font;
        if (run.format.hasColour && std::find(colours.begin(), colours.end(), run.format.colour) == colours.end())
            colours.push_back(run.format.colour);
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, fonts[i], true);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (const std::uint32_t c : colours)
        out += "\\red" + QByteArray::number(c >> 16) + "\\green" + QByteArray::number((c >> 8) & 0xFF) + "\\blue"
               + QByteArray::number(c & 0xFF) + ';';
    out += "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs" + QByteArray::number(defaultHalfPoints) + ' ';

    // The format written so far; each run writes what changes.
    bool bold = false, italic = false, underline = false;
    int colour = 0, font = 0, size = defaultHalfPoints;
    for (const RtfRun& run : text.runs) {
        const RtfFormat& f = run.format;
        const int runColour = f.hasColour ? int(std::find(colours.begin(), colours.end(), f.colour) - colours.begin()) + 1 : 0;
        const int runFont = f.font.isEmpty() ? 0 : int(fonts.indexOf(f.font));
        const int runSize = f.halfPoints > 0 ? f.halfPoints : defaultHalfPoints;
        QByteArray words;
        if (f.bold != bold) words += f.bold ? "\\b" : "\\b0";
        if (f.italic != italic) words += f.italic ? "\\i" : "\\i0";
        if (f.underline != underline) words += f.underline ? "\\ul" : "\\ulnone";
        if (runColour != colour) words += "\\cf" + QByteArray::number(runColour);
        if (runFont != font) words += "\\f" + QByteArray::number(runFont);
        if (runSize != size) words += "\\fs" + QByteArray::number(runSize);
        if (!words.isEmpty()) out += words + ' ';
        bold = f.bold, italic = f.italic, underline = f.underline;
        colour = runColour, font = runFont, size = runSize;
        appendEscaped(out, run.text, false);
    }
    // The paragraph mark that ends the last line.
    out += "\\par\r\n}\r\n";
    return out;
}

} // namespace orv
