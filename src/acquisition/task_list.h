// Task lists of camera control: timed Capture (lines raised) and Wait (lines dropped) tasks, and
// their file ("*.tsk": the number of tasks, then one "kind seconds" line per task, CR LF).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orv {

enum TaskKindCode : std::uint8_t { TaskWait = 0, TaskCapture = 1 };

// A list holds at most this many tasks.
constexpr int MaxTasks = 1000;
// Longest task, in seconds (the range of the task spin edits).
constexpr std::int32_t MaxTaskSeconds = 1000000000;
// A task list file is a few kilobytes; a file far larger is not read.
constexpr qint64 MaxTaskFileBytes = qint64(1) << 24;

class TaskList {
public:
    int count() const { return static_cast<int>(kinds_.size()); }
    bool empty() const { return kinds_.empty(); }
    // Kind and seconds of task i, 1-based.
    std::uint8_t kind(int i) const { return kinds_[static_cast<std::size_t>(i - 1)]; }
    std::int32_t seconds(int i) const { return seconds_[static_cast<std::size_t>(i - 1)]; }
    // Whether `n` more tasks fit.
    bool hasRoomFor(std::int64_t n) const { return count() + n <= MaxTasks; }

    // Appends a task; false (and nothing appended) when the list is full.
    bool append(std::uint8_t kind, std::int32_t seconds);
    // Removes task i (1-based); the later tasks move one place down.
    void remove(int i);
    void clear();

    // Sum of all task seconds, and of the Capture seconds.
    std::int64_t totalSeconds() const;
    std::int64_t captureSeconds() const;

    // The file bytes: "N\r\n", then "kind seconds\r\n" per task.
    QByteArray toFileBytes() const;

    bool operator==(const TaskList&) const = default;

private:
    std::vector<std::uint8_t> kinds_;
    std::vector<std::int32_t> seconds_;
};

// A task list file read whole: the list, or why the file was refused.
struct TaskListRead {
    std::optional<TaskList> list;
    QString error;
};

// Reads a task list file: the count, then for each task its kind, one skipped character, its
// seconds and the rest of the line skipped. The file is refused (nothing returned) when a number
// is missing or malformed, the count is outside 0..1000, a kind is not 0 or 1, or seconds lie
// outside 0..1000000000. CR LF and LF line ends are both read.
TaskListRead parseTaskListFile(const QByteArray& bytes);

// "Wait 5 seconds", "Capture 5 seconds"; the bare number for an unknown kind.
QString taskText(std::uint8_t kind, std::int32_t seconds);
// A row of the task list: "3)  Capture 5 seconds"; a mirror lock-up reads
// "3)  Mirror lock-up 1 seconds".
QString taskRowText(int number, std::uint8_t kind, std::int32_t seconds, bool mirrorLockUp = false);
// A duration as " 1d 1h 1m 1s " (days, hours, minutes, seconds, a blank before and after).
QString durationSummary(std::int64_t seconds);
// "n sec." for the totals and the time left.
QString secondsText(std::int64_t seconds);

} // namespace orv
