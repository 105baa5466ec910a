// Rounding in the fast paths that stand in for a calculation defined in extended precision.
//
// A fast path evaluates a formula in double and knows a bound on its distance from the value the
// extended-precision definition computes. Where the double lies further than the margin from a
// half, both round to the same integer (the rounding can change only at a half); a value closer
// to a half is recomputed by the definition. Each user states why its bound stays below the
// margin.
#pragma once

#include <cmath>

namespace orv {

// Distance from a half below which a fast result is recomputed.
inline constexpr double kNearHalfMargin = 1e-9;
inline constexpr double kNearHalf = 0.5 - kNearHalfMargin;

// Adding and removing 1.5 · 2^52 rounds a double of magnitude below 2^51 to an integer, halves to
// even (the default rounding mode); plain arithmetic, so loops using it vectorise.
inline constexpr double kRoundBias = 0x1.8p52;
inline double roundByBias(double x) { return (x + kRoundBias) - kRoundBias; }

// Whether x, whose rounded value is r, lies within the margin of a half.
inline bool nearHalf(double x, double r) { return std::fabs(x - r) > kNearHalf; }

} // namespace orv
