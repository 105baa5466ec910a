// The settings file ("settings.txt", 46 lines, CR LF) and the recent-files file ("MRU.txt"):
// value kinds, parsing and the text of both files. No widgets: the table that binds each line to
// its control lives in settings_store.cpp.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orv {

// Number of lines of the settings file as written.
constexpr int SettingsLineCount = 46;

enum class SettingKind { Integer, Boolean, Text };

// The kind of settings line `line` (1-based).
SettingKind settingKind(int line);

// An integer line: a decimal integer (optional sign) after leading blanks; whatever follows a
// blank after it is ignored. Nothing when the line holds no such integer.
std::optional<int> parseSettingInteger(const QString& line);

// A Boolean line: true only for the exact text "TRUE".
inline bool parseSettingBoolean(const QString& line) { return line == QLatin1String("TRUE"); }
inline QString settingBooleanText(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// A text as it is stored on its line: line breaks become blanks, so that no value can shift the
// lines after it.
QString settingText(const QString& value);

// The lines of a text file: CR LF or LF line ends; a last line without an end counts.
QStringList splitTextLines(const QByteArray& bytes);

// The bytes of a text file: each line followed by CR LF (UTF-8).
QByteArray joinCrLfLines(const QStringList& lines);

// The recent-files file: names containing a line break are left out.
QByteArray recentFilesText(const QStringList& names);

} // namespace orv
