// The current local date and time, behind a seam so that tests can fix it.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace orv {

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual QDateTime now() const = 0;
};

// The installed clock; the system clock unless another was installed.
const Clock& clock();
// Installs `c` (not owned; nullptr restores the system clock) and returns the previous one.
const Clock* setClock(const Clock* c);

// A clock that always reads one moment.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime t) : t_(std::move(t)) {}
    QDateTime now() const override { return t_; }
    void set(QDateTime t) { t_ = std::move(t); }

private:
    QDateTime t_;
};

// A time and a date in the system's formats (time with seconds, without a time zone).
QString timeText(const QTime& t);
QString dateText(const QDate& d);

} // namespace orv
