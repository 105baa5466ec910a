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

QString formatExponent(long double value, int minWidth)
{
    char buf[128];
    const locale_t previous = uselocale(pointLocale());
    std::snprintf(buf, sizeof buf, "%.14Le", value);
    uselocale(previous);
    QString text = QString::fromLatin1(buf);
    // glibc writes "d.ddddddddddddddde±XX" (at least two exponent digits); infinities and NaN
    // have no exponent and stay as they are.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0) return text.toUpper().rightJustified(minWidth, QLatin1Char(' '));
    const QString mantissa = text.left(e);
    const QChar sign = text.at(e + 1);
    const QString digits = text.mid(e + 2);
    return (mantissa + QLatin1Char('E') + sign + digits.rightJustified(4, QLatin1Char('0')))
        .rightJustified(minWidth, QLatin1Char(' '));
}

} // namespace orv
