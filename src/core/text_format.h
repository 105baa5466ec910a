// Number-to-text conversions shared by every label and file the program writes.
#pragma once

#include <QString>

namespace orv {

// value written with `decimals` digits after the point, right-aligned to at least `minWidth`
// characters, with "." as the decimal point in every locale. The decimal conversion is exact
// and rounds halves to even, so 0.125 with two decimals is "0.12" and 0.375 is "0.38".
QString formatFixed(long double value, int decimals, int minWidth = 0);

// value in exponent notation with 15 significant digits and a signed exponent of at least four
// digits: "1.23456789012346E+0003", "-5.00000000000000E-0007", "0.00000000000000E+0000",
// right-aligned to at least `minWidth` characters (23 gives positive values one leading blank),
// with "." as the decimal point in every locale. The mantissa rounds halves to even, as
// formatFixed does.
QString formatExponent(long double value, int minWidth = 0);

} // namespace orv
