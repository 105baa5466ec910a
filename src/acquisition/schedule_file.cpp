#include "acquisition/schedule_file.h"

#include <cmath>

#include "core/rounding.h"
#include "core/text_format.h"

namespace orv {

namespace {

constexpr std::int64_t msPerDay = 86400000;
// Julian day number of 30 December 1899, day 0 of the date-time values.
constexpr std::int64_t dayZero = 2415019;
// Seconds since 1 January 1970 count from day 25569.
constexpr long double unixDayZero = 25569;

// The milliseconds of the first moment of year 100 and of year 10000.
std::int64_t firstShowableMs() { return dateTimeMs(QDate(100, 1, 1), QTime(0, 0)); }
std::int64_t endOfShowableMs() { return (QDate(9999, 12, 31).toJulianDay() + 1 - dayZero) * msPerDay; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A real number as the file writes it: a sign, digits with an optional decimal point, an
// optional exponent. Words such as "inf" or "nan" are not numbers here.
bool isRealText(const QByteArray& t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        int exponentDigits = 0;
        while (i < t.size() && isDigit(t[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == t.size();
}

} // namespace

std::int64_t dateTimeMs(const QDate& date, const QTime& time)
{
    return (date.toJulianDay() - dayZero) * msPerDay + time.msecsSinceStartOfDay();
}

double dateTimeValue(const QDate& date, const QTime& time)
{
    return static_cast<double>(date.toJulianDay() - dayZero)
           + static_cast<double>(time.msecsSinceStartOfDay()) / static_cast<double>(msPerDay);
}

std::optional<std::int64_t> dateTimeValueMs(double value)
{
    // Checked on the value first, so that the conversion to an integer cannot overflow.
    if (!std::isfinite(value) || value < -700000.0 || value > 3000000.0) return std::nullopt;
    const std::int64_t ms = roundHalfEven(static_cast<long double>(value) * msPerDay);
    if (ms < firstShowableMs() || ms >= endOfShowableMs()) return std::nullopt;
    return ms;
}

QDateTime dateTimeOfMs(std::int64_t ms)
{
    std::int64_t days = ms / msPerDay;
    std::int64_t rest = ms % msPerDay;
    if (rest < 0) {
        rest += msPerDay;
        --days;
    }
    return QDateTime(QDate::fromJulianDay(days + dayZero),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)));
}

QByteArray scheduleLine(const ScheduleEntry& entry)
{
    return "D " + formatExponent(entry.time, 23).toLatin1() + ' ' + entry.path.toUtf8() + "\r\n";
}

QByteArray scheduleFileBytes(const std::vector<ScheduleEntry>& plan)
{
    QByteArray out;
    for (const ScheduleEntry& e : plan) out += scheduleLine(e);
    return out;
}

std::optional<ScheduleEntry> parseScheduleLine(const QByteArray& line)
{
    if (line.size() < 3) return std::nullopt;
    const char kind = line[0];
    qsizetype pos = 2;
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    const qsizetype start = pos;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    const QByteArray number = line.mid(start, pos - start);
    if (!isRealText(number)) return std::nullopt;
    bool ok = false;
    const double read = number.toDouble(&ok);
    if (!ok || !std::isfinite(read)) return std::nullopt;

    double value = read;
    if (kind == 'U' || kind == 'u') {
        // Seconds since 1970; anything beyond the years a date can show is refused below.
        if (std::fabs(read) > 1e15) return std::nullopt;
        value = static_cast<double>(roundHalfEvenValue(read) / 86400.0L + unixDayZero);
    }
    if (!dateTimeValueMs(value)) return std::nullopt;

    // One character after the number is skipped; the rest of the line is the path.
    if (pos < line.size()) ++pos;
    return ScheduleEntry{value, QString::fromUtf8(line.mid(pos))};
}

std::vector<int> ScheduleRead::badLines() const
{
    std::vector<int> bad;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].entry) bad.push_back(static_cast<int>(i) + 1);
    return bad;
}

ScheduleRead parseScheduleFile(const QByteArray& bytes)
{
    ScheduleRead read;
    if (bytes.size() <= 10) return read;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        if (static_cast<int>(read.lines.size()) == MaxPlanEntries) {
            read.truncated = true;
            break;
        }
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0) end = bytes.size();
        QByteArray line = bytes.mid(pos, end - pos);
        if (line.endsWith('\r')) line.chop(1);
        read.lines.push_back({parseScheduleLine(line), QString::fromUtf8(line)});
        pos = end + 1;
    }
    return read;
}

} // namespace orv
