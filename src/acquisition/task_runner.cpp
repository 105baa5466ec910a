/*
 * Carries out the per-tick steps through the hooks and keeps the lineRunStarted and lineRunEnded
 * count balanced. start counts a run only when none is running. stop, end and the destructor each
 * uncount only while running_ is set, so a put-off port close waits for every runner to finish.
 */
#include "acquisition/task_runner.h"

#include "acquisition/port_lines.h"
#include "core/rounding.h"

namespace orv {

TaskRunner::~TaskRunner()
{
    if (running_) lineRunEnded();
}

void TaskRunner::start(const TaskList& list, int startAfter, std::int64_t remaining)
{
    // A restart while running does not count the run twice.
    if (!running_) lineRunStarted();
    list_ = &list;
    running_ = true;
    current_ = startAfter;
    remaining_ = remaining;
}

void TaskRunner::stop()
{
    if (!running_) return;
    running_ = false;
    // The lines drop before lineRunEnded, which may carry out a put-off close, so the drop still
    // reaches an open port.
    if (hooks_.setLines) hooks_.setLines(false);
    lineRunEnded();
}

void TaskRunner::beginCurrentTask()
{
    const std::uint8_t kind = list_->kind(current_);
    if (hooks_.showTask) hooks_.showTask(taskText(kind, list_->seconds(current_)));
    if (!hooks_.setLines) return;
    if (kind == TaskCapture)
        hooks_.setLines(true);
    else if (kind == TaskWait)
        hooks_.setLines(false);
}

void TaskRunner::dropAfterCapture()
{
    // current_ may be 0 or past a list that shrank, so it is range-checked before its kind is
    // read.
    if (current_ >= 1 && current_ <= list_->count() && list_->kind(current_) == TaskCapture
        && hooks_.setLines)
        hooks_.setLines(false);
}

void TaskRunner::end()
{
    running_ = false;
    if (hooks_.setLines) hooks_.setLines(false);
    lineRunEnded();
    if (hooks_.finished) hooks_.finished();
}

void TaskRunner::tick()
{
    if (!running_) return;
    // a. Load the next task when the current one has no time left.
    if (remaining_ <= 0 && current_ <= list_->count()) {
        dropAfterCapture();
        ++current_;
        if (current_ <= list_->count()) {
            remaining_ = list_->seconds(current_);
            beginCurrentTask();
            // A 3-second task loaded here gets 4, and step c takes it to 3. It reaches 0 and moves
            // on at the fourth tick, three seconds after its lines were switched.
            remaining_ += 1;
        }
    }
    // b. Past the last task: the run ends.
    if (current_ > list_->count()) {
        end();
        return;
    }
    // c. One second of the current task.
    remaining_ -= 1;
    const std::int64_t s = list_->seconds(current_);
    if (s > 0 && hooks_.showProgress) {
        // With s = 4 and 1 second left, the gauge is 100 − 25 = 75.
        const int gauge = static_cast<int>(100 - roundHalfEven(remaining_ * 100.0L / s));
        hooks_.showProgress(gauge, remaining_);
    }
    if (remaining_ <= 0) {
        dropAfterCapture();
        ++current_;
        if (current_ <= list_->count()) {
            if (hooks_.selectRow) hooks_.selectRow(current_ - 1);
            remaining_ = list_->seconds(current_);
            beginCurrentTask();
        } else if (hooks_.selectRow) {
            hooks_.selectRow(-1);
        }
    }
}

} // namespace orv
