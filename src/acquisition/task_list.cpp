/*
 * Keeps a task list as two parallel vectors, kinds and seconds, which append, remove and clear
 * always change together, so one index names one task in both. toFileBytes writes the count line
 * and one line per task. parseTaskListFile reads that form back through a small reader that tracks
 * the line number for its error texts, and it builds the list through append, so the same cap
 * holds. The text helpers format tasks, rows and durations for display.
 */
#include "acquisition/task_list.h"

namespace orv {

bool TaskList::append(std::uint8_t kind, std::int32_t seconds)
{
    // The cap is checked before either vector grows, so a refused append leaves both vectors the
    // same length.
    if (count() >= MaxTasks) return false;
    kinds_.push_back(kind);
    seconds_.push_back(seconds);
    return true;
}

void TaskList::remove(int i)
{
    // Numbers out of range are ignored, including 0 and any number on an empty list. The 1-based i
    // becomes index i − 1 in both vectors.
    if (i < 1 || i > count()) return;
    kinds_.erase(kinds_.begin() + (i - 1));
    seconds_.erase(seconds_.begin() + (i - 1));
}

void TaskList::clear()
{
    kinds_.clear();
    seconds_.clear();
}

std::int64_t TaskList::totalSeconds() const
{
    std::int64_t sum = 0;
    // The sum is kept in 64 bits because 1000 tasks of up to 1000000000 seconds reach 10^12,
    // beyond 32 bits.
    for (const std::int32_t s : seconds_) sum += s;
    return sum;
}

std::int64_t TaskList::captureSeconds() const
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i] == TaskCapture) sum += seconds_[i];
    return sum;
}

QByteArray TaskList::toFileBytes() const
{
    // Two tasks, Capture 5 then Wait 3, give "2\r\n1 5\r\n0 3\r\n". The kind byte is written as a
    // number.
    QByteArray out = QByteArray::number(count()) + "\r\n";
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        out += QByteArray::number(kinds_[i]) + ' ' + QByteArray::number(seconds_[i]) + "\r\n";
    return out;
}

namespace {

// Reads the file the way its format is defined: numbers after blanks and line ends, single
// characters, and the rest of a line.
class TaskFileReader {
public:
    explicit TaskFileReader(const QByteArray& bytes) : b_(bytes) {}

    int line() const { return line_; }

    // An integer after blanks and line ends; nothing when there is none, it is malformed or
    // it does not fit in 64 bits.
    std::optional<std::int64_t> integer()
    {
        while (pos_ < b_.size() && isBlank(b_[pos_])) advance();
        bool negative = false;
        if (pos_ < b_.size() && (b_[pos_] == '+' || b_[pos_] == '-')) {
            negative = b_[pos_] == '-';
            advance();
        }
        std::int64_t value = 0;
        int digits = 0;
        while (pos_ < b_.size() && b_[pos_] >= '0' && b_[pos_] <= '9') {
            // Stops before value * 10 + 9 could pass INT64_MAX, so an overlong number is refused
            // rather than wrapped.
            if (value > (INT64_MAX - 9) / 10) return std::nullopt;
            value = value * 10 + (b_[pos_] - '0');
            ++digits;
            advance();
        }
        if (digits == 0) return std::nullopt;
        // A number ends at a blank, a line end or the end of the file.
        if (pos_ < b_.size() && !isBlank(b_[pos_])) return std::nullopt;
        return negative ? -value : value;
    }

    // Skips one character, unless the line ends here.
    void skipChar()
    {
        // Skips the one separator between kind and seconds. At a line end nothing is skipped, and
        // the next integer() still passes blanks.
        if (pos_ < b_.size() && b_[pos_] != '\r' && b_[pos_] != '\n') advance();
    }

    // Skips to the start of the next line.
    void skipLine()
    {
        while (pos_ < b_.size() && b_[pos_] != '\n') advance();
        if (pos_ < b_.size()) advance();
    }

private:
    // Line ends count as blanks here, so integer() finds a number even after line breaks.
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void advance()
    {
        // line_ counts each \n passed, so an error names the line where reading stopped.
        if (b_[pos_] == '\n') ++line_;
        ++pos_;
    }

    const QByteArray& b_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

TaskListRead refused(const TaskFileReader& r, const char* why)
{
    return {std::nullopt, QStringLiteral("line %1: %2").arg(r.line()).arg(QLatin1String(why))};
}

} // namespace

TaskListRead parseTaskListFile(const QByteArray& bytes)
{
    TaskFileReader r(bytes);
    const auto n = r.integer();
    if (!n) return refused(r, "the number of tasks is missing or not a number");
    // The count is checked before the loop, so a huge count can neither run the loop long nor
    // overfill the list.
    if (*n < 0 || *n > MaxTasks) return refused(r, "a task list holds 0 to 1000 tasks");
    // Whatever follows the count on its line is ignored.
    r.skipLine();
    TaskList list;
    for (std::int64_t i = 1; i <= *n; ++i) {
        const auto kind = r.integer();
        if (!kind) return refused(r, "the kind of a task is missing or not a number");
        if (*kind != TaskWait && *kind != TaskCapture) return refused(r, "unknown kind of task");
        r.skipChar();
        const auto seconds = r.integer();
        if (!seconds) return refused(r, "the seconds of a task are missing or not a number");
        if (*seconds < 0 || *seconds > MaxTaskSeconds)
            return refused(r, "a task lasts 0 to 1000000000 seconds");
        r.skipLine();
        // The casts are in range after the checks above, and append cannot fail because the count
        // is at most MaxTasks.
        list.append(static_cast<std::uint8_t>(*kind), static_cast<std::int32_t>(*seconds));
    }
    return {std::move(list), {}};
}

QString taskText(std::uint8_t kind, std::int32_t seconds)
{
    const QString n = QString::number(seconds);
    switch (kind) {
    case TaskWait: return QStringLiteral("Wait ") + n + QStringLiteral(" seconds");
    case TaskCapture: return QStringLiteral("Capture ") + n + QStringLiteral(" seconds");
    default: return n;
    }
}

QString taskRowText(int number, std::uint8_t kind, std::int32_t seconds, bool mirrorLockUp)
{
    const QString prefix = QString::number(number) + QStringLiteral(")  ");
    if (mirrorLockUp)
        return prefix + QStringLiteral("Mirror lock-up ") + QString::number(seconds) + QStringLiteral(" seconds");
    return prefix + taskText(kind, seconds);
}

QString durationSummary(std::int64_t t)
{
    // 90061 seconds gives " 1d 1h 1m 1s ": 90061 / 86400 = 1, 3661 / 3600 = 1, 61 / 60 = 1 and 61
    // % 60 = 1.
    return QStringLiteral(" %1d %2h %3m %4s ")
        .arg(t / 86400)
        .arg((t % 86400) / 3600)
        .arg((t % 3600) / 60)
        .arg(t % 60);
}

QString secondsText(std::int64_t seconds) { return QString::number(seconds) + QStringLiteral(" sec."); }

} // namespace orv
