/*
 * Clamps, rounds and de-duplicates progress values before handing them to publish().
 */
#include "core/progress.h"

#include "core/rounding.h"

namespace orv {

void Progress::setPercent(std::int64_t percent)
{
    const int p = static_cast<int>(percent < 0 ? 0 : (percent > 100 ? 100 : percent));
    if (p == last_) return;
    last_ = p;
    publish(p);
}

void Progress::setFraction(long double done, long double total)
{
    // The negated test also sends a NaN total here.
    if (!(total > 0.0L)) {
        setPercent(100);
        return;
    }
    const long double pct = 100.0L * done / total;
    // For example, 1 of 200 gives 0.5 and publishes 0, while 3 of 200 gives 1.5 and publishes 2.
    setPercent(pct >= 100.0L ? 100 : (pct > 0.0L ? roundHalfEven(pct) : 0));
}

void Progress::reset()
{
    last_ = 0;
    publish(0);
}

} // namespace orv
