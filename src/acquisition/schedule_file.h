// The plan's schedule file ("schedule/schedule.txt") and the date-time values it holds.
//
// A date-time value counts days since 30 December 1899, 00:00, plus the fraction of the day, in
// local time without a time zone. The file holds one entry per line, CR LF:
//   written  "D " + the value in a 23-character exponent field + " " + the task list's path
//   read     a kind character, one skipped character, a real number (blanks before it skipped),
//            one skipped character, then the rest of the line as the path; kind "U" or "u"
//            gives seconds since 1 January 1970, any other kind the date-time value itself.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>
#include <vector>

namespace orv {

// The plan holds at most this many task lists, and a schedule file is read to this line.
constexpr int MaxPlanEntries = 1000;

// Milliseconds of a local date and time since 30 December 1899, 00:00.
std::int64_t dateTimeMs(const QDate& date, const QTime& time);
inline std::int64_t dateTimeMs(const QDateTime& t) { return dateTimeMs(t.date(), t.time()); }
// The date-time value: whole days since 30 December 1899 plus the time as a fraction of a day.
double dateTimeValue(const QDate& date, const QTime& time);
// The value to the nearest millisecond (halves to even); nothing when it is not finite or lies
// outside the years 100..9999, which no date can show.
std::optional<std::int64_t> dateTimeValueMs(double value);
// The local date and time of milliseconds since 30 December 1899.
QDateTime dateTimeOfMs(std::int64_t ms);

// One entry of the plan: the start value and the task list file.
struct ScheduleEntry {
    double time = 0;
    QString path;
    bool operator==(const ScheduleEntry&) const = default;
};

// The written line of an entry, CR LF included.
QByteArray scheduleLine(const ScheduleEntry& entry);
// The schedule file of a plan.
QByteArray scheduleFileBytes(const std::vector<ScheduleEntry>& plan);

// One line of a schedule file as read: its entry, or nothing when the line does not fit the read
// form or its value cannot be a date; the text of the line either way (line end removed).
struct ScheduleLine {
    std::optional<ScheduleEntry> entry;
    QString text;
};

struct ScheduleRead {
    // The lines in file order, at most MaxPlanEntries; a line that cannot be read keeps its place.
    std::vector<ScheduleLine> lines;
    // The file has more lines than were read.
    bool truncated = false;
    // Line numbers (1-based) that cannot be read.
    std::vector<int> badLines() const;
};

// Reads a schedule file. A file of 10 bytes or less holds no entries. CR LF and LF line ends are
// both read; the line end after the last line is not a line of its own.
ScheduleRead parseScheduleFile(const QByteArray& bytes);

// Reads one line (without its line end) in the read form.
std::optional<ScheduleEntry> parseScheduleLine(const QByteArray& line);

} // namespace orv
