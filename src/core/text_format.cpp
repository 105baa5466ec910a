#include "core/text_format.h"

#include <cstdio>

namespace orv {

QString formatFixed(long double value, int decimals, int minWidth)
{
    // glibc converts the exact binary value and rounds ties to even in the default mode.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%*.*Lf", minWidth, decimals, value);
    return QString::fromLatin1(buf);
}

} // namespace orv
