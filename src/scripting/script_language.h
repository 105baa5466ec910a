// The script language: the command word of a line, its number and text arguments, the rules an
// argument must meet, the names and numbers of the files scripts save, and the files of a
// folder run.
//
// A script is a list of lines. Each line starts with a command word that stands before ";",
// "(", ")" or a blank; its arguments follow, each ended by ";" or ")". The word reader, the
// number reader and the text reader share one position in the line, so each argument is read
// from where the previous reader stopped.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/file_io.h"

namespace orv::script {

// The thirty command words, in the order of the command table.
inline constexpr std::array<const char*, 30> kScriptWords = {
    "copyright",     "undo",         "autothreshold",  "localautothreshold", "bin_mean",   "bin_rms",
    "bin_min",       "bin_max",      "bin_rm10",       "crop",               "layer",      "drawimage",
    "prefix",        "sharpen",      "shrink",         "soften_mean",        "brightness", "gamma",
    "hough",         "optimizehistogram", "oldphotography", "balancelevels", "save_bmp",   "save_jpeg",
    "save_fits16bit", "save_fits48bit", "save_tga24bit", "save_tga",        "save_ppm",   "save_eps",
};

// Reads one line of a script: its command word, then its arguments in order.
class ScriptReader {
public:
    // `showParameters`, when set, is given "Parameters: " + the kept text of every argument before
    // it is converted (the debug mode's box).
    explicit ScriptReader(std::function<void(const QString&)> showParameters = {});

    // Line `index` of the script, holding `text`, becomes the line being read.
    void startLine(std::int32_t index, const QString& text);

    // The command word at the start of the line, lower-cased (ASCII letters only): the characters
    // up to the first ";", "(", ")" or blank, which is consumed, the four themselves left out. A
    // word that has become "//" is returned at once (a comment). A word that runs to the end of
    // the line without one of the four after it is no command: empty.
    QString readWord();

    // A number argument: from the character after ScriptColumn on, keeps the digits "0".."9", ","
    // and "." and skips every other character, up to ";" or ")" (consumed) or the end of the line;
    // then converts the kept text (convertScriptNumber). Nothing when the text is no number.
    std::optional<long double> ReadScriptNumber();
    // True when a "-" stood right before the first kept character of the last number read.
    bool minusBeforeLastNumber() const { return minusBeforeNumber_; }

    // A text argument: every character from the one after ScriptColumn on, blanks included, up to
    // ";" or ")" (consumed) or the end of the line.
    QString ReadScriptText();

    // The 0-based index of the line being read, and the 1-based position of the last character
    // read in it (0 before the first).
    std::int32_t ScriptLine = 0;
    std::int32_t ScriptColumn = 0;

private:
    void showKept(const QString& kept) const;

    std::function<void(const QString&)> showParameters_;
    QString line_;
    bool minusBeforeNumber_ = false;
};

// The number a kept argument text stands for: decimal digits with at most one decimal separator,
// "." or "," (both are accepted, whatever the system's separator), and at least one digit.
// Nothing for any other text, such as an empty one.
std::optional<long double> convertScriptNumber(const QString& kept);

// What a command accepts for one number argument.
struct NumberRule {
    // Rounded to an integer, halves to even; otherwise taken as read.
    bool rounded = true;
    // The operation's domain.
    long double min = -2147483648.0L;
    long double max = 2147483647.0L;
    // Outside the domain the value is clamped into it; otherwise the argument is refused.
    bool clamp = false;
    // A "-" right before the number makes it negative (numbers otherwise have no sign).
    bool signAllowed = false;
};

// The smallest magnitude no argument may reach: 2^31.
inline constexpr long double kArgumentLimit = 2147483648.0L;

// The value of number argument `value` (as read, with `negative` when a "-" stood before it and
// the rule allows a sign) under `rule`; nothing when it is refused. A value whose magnitude
// reaches 2^31, before or after rounding, is always refused.
std::optional<long double> applyNumberRule(long double value, bool negative, const NumberRule& rule);

// ---- Saved files -------------------------------------------------------------------------------

// The file prefix every run starts with.
inline constexpr const char* kDefaultOutputPrefix = "save";

// n with at least three digits: "00" + n below 10, "0" + n below 100, else n.
QString scriptNumberText(std::int64_t n);

// The file the n-th save writes: programFolder + "output/" + prefix + the number + extension.
QString scriptOutputName(const QString& programFolder, const QString& prefix, std::int64_t n,
                         const QString& extension);

// True when files named with `prefix` stay inside the output folder: no "/", "\", "..", NUL, and
// no "~" at its start.
bool isSafeOutputPrefix(const QString& prefix);

// The counter of saved files: programFolder + "scripts/image.idx", one decimal integer.
QString imageIndexPath(const QString& programFolder);

// The number of the last file a script saved, read from the counter at `path`. A missing counter
// is created holding 0 first. Nothing, with the reason in `error`, when the counter cannot be
// created or read or does not hold a whole number 0..2147483646.
std::optional<std::int32_t> readImageIndex(const QString& path, QString* error = nullptr);

// Rewrites the counter at `path` with n (no line end), replacing the file as a whole.
FileResult writeImageIndex(const QString& path, std::int32_t n);

// ---- Folder runs --------------------------------------------------------------------------------

// The file types of a folder run, by their row in the Run window's list: ".bmp", ".jpg", ".fits",
// ".fit", ".tga"; empty for any other row.
QString folderRunExtension(int row);

// The files of `folder` (full paths) whose names end in `extension`, in any case: regular files
// only (no folders, no symbolic links, no hidden files), sorted by name regardless of case.
QStringList folderRunFiles(const QString& folder, const QString& extension);

// The application's title after file k of `count`: round(k·100 / count), halves to even,
// followed by "% - Processing", at most 30 characters.
QString folderRunTitle(int k, int count);

} // namespace orv::script
