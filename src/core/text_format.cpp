#include "core/text_format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace orv {

namespace {

// Numbers are written with "." whatever locale the user runs the program in (Qt adopts the
// environment's locale at start): files are read back with ".", and converters are told their
// values with it.
locale_t pointLocale()
{
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

QString formatFixed(long double value, int decimals, int minWidth)
{
    // glibc converts the exact binary value and rounds ties to even in the default mode.
    char buf[128];
    const locale_t previous = uselocale(pointLocale());
    std::snprintf(buf, sizeof buf, "%*.*Lf", minWidth, decimals, value);
    uselocale(previous);
    return QString::fromLatin1(buf);
}

} // namespace orv
