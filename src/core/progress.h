// Progress of a long operation, shown on a gauge 0..100.
//
// Operations report through a Progress&; the window binds it to its gauge. Values are clamped
// to 0..100, a zero or negative denominator counts as done, and a value is published only when
// the percentage changes, so reporting per column costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

class Progress {
public:
    virtual ~Progress() = default;

    // Publishes `percent` clamped to 0..100 when it differs from the last published value.
    void setPercent(std::int64_t percent);
    // Publishes round(100 × done / total), halves to even; total ≤ 0 gives 100.
    void setFraction(long double done, long double total);
    // Publishes 0 (the gauge returns to its rest position), even when 0 was published last.
    void reset();
    int last() const { return last_; }

protected:
    virtual void publish(int percent) = 0;

private:
    int last_ = -1;
};

// Discards every value.
class NullProgress final : public Progress {
protected:
    void publish(int) override {}
};

// Calls a function with each published value.
class CallbackProgress final : public Progress {
public:
    explicit CallbackProgress(std::function<void(int)> f) : f_(std::move(f)) {}

protected:
    void publish(int percent) override { f_(percent); }

private:
    std::function<void(int)> f_;
};

// Keeps every published value (tests).
class RecordingProgress final : public Progress {
public:
    std::vector<int> values;

protected:
    void publish(int percent) override { values.push_back(percent); }
};

} // namespace orv
