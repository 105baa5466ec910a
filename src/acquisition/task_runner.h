// Runs a task list second by second: each Capture raises the shutter lines and each Wait drops
// them for its number of seconds; after the last task the lines drop and the run ends.
//
// The runner is driven by tick(), one call per second from its window's timer (tests call it
// directly). Camera control runs its own list with it, and the plan runs the lists of its
// entries with another instance. The list is read live, so tasks removed during a run are never
// run and a list that shrinks below the current task ends the run at the next tick.
//
// Per tick:
//  a. When the current task has no time left and tasks remain: drop the lines after a Capture,
//     go to the next task, load its seconds, show it and switch the lines by its kind; the
//     seconds get one more, which this tick's count takes off again.
//  b. Past the last task: the run ends (lines dropped, `finished`); nothing else this tick.
//  c. Count a second off. With s > 0 seconds, the progress is 100 − round(left × 100 / s).
//     When the task is over: drop the lines after a Capture, go to the next task, select its
//     row, load its seconds (no extra one), show it and switch the lines; past the last task
//     the last row is deselected and the next tick ends the run.
// A task of s > 0 seconds thus holds its line state for exactly s ticks.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "acquisition/task_list.h"

namespace orv {

class TaskRunner {
public:
    struct Hooks {
        // Raise (true) or drop (false) the shutter lines.
        std::function<void(bool)> setLines;
        // The task being run: "Capture 5 seconds", "Wait 3 seconds".
        std::function<void(const QString&)> showTask;
        // The row of the task being run (0-based), or −1 to deselect the last one.
        std::function<void(int)> selectRow;
        // Progress of the current task, 0..100, and its seconds left.
        std::function<void(int, std::int64_t)> showProgress;
        // The run has ended by itself (the lines are already dropped).
        std::function<void()> finished;
    };

    explicit TaskRunner(Hooks hooks) : hooks_(std::move(hooks)) {}
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Starts running `list` (which must outlive the run) after task `startAfter` (0 = from the
    // first task; k = from task k + 1), with `remaining` seconds left of that position.
    void start(const TaskList& list, int startAfter = 0, std::int64_t remaining = 0);
    // Stops the run: the lines drop. Nothing when not running.
    void stop();
    // One second of the run. Nothing when not running.
    void tick();

    bool running() const { return running_; }
    // The task being run (1-based; 0 before the first).
    int currentTask() const { return current_; }
    // Seconds left of it.
    std::int64_t taskRemaining() const { return remaining_; }

private:
    // Shows task current_ and switches the lines by its kind.
    void beginCurrentTask();
    void dropAfterCapture();
    void end();

    Hooks hooks_;
    const TaskList* list_ = nullptr;
    bool running_ = false;
    int current_ = 0;
    std::int64_t remaining_ = 0;
};

} // namespace orv
