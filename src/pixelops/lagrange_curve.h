// The five-node tone curve shared by the contrast curves and the pseudo-colour palette.
//
// A curve is the degree-4 Lagrange polynomial through five nodes at the abscissae 0, 0.2, 0.5,
// 0.8 and 1 (each the nearest double). Each node's ordinate comes from a slider position t in
// 0..255 as (255 − t) / 255, computed in extended precision and held as a double, so position 0
// means 1 and 255 means 0. The polynomial is evaluated in extended precision in one fixed order
// (see LagrangeCurve); its value is then held as a double and clipped to 0..1, NaN giving 0.
#pragma once

#include <QList>
#include <QPointF>

#include <array>
#include <cstdint>

namespace orv {

// Abscissae or ordinates of the five nodes.
using CurveNodes = std::array<double, 5>;
// Slider positions of the five nodes of one curve, left to right.
using CurveSliders = std::array<int, 5>;

// The node abscissae 0, 0.2, 0.5, 0.8, 1.
inline constexpr CurveNodes kCurveAbscissae{0.0, 0.2, 0.5, 0.8, 1.0};

// The ordinate of a slider position: (255 − t) / 255 in extended precision, held as a double.
double curveOrdinate(int t);
CurveNodes curveOrdinates(const CurveSliders& sliders);

// The Lagrange polynomial through (X[i], Y[i]) at x: the sum over i of Y[i] × L_i, where L_i
// starts at 1 and takes, for j = 0..4, j ≠ i, in this order, L_i := (x − X[j]) × L_i / (X[i] − X[j]).
long double LagrangeCurve(long double x, const CurveNodes& X, const CurveNodes& Y);

// The curve through the fixed abscissae and `Y` at x, held as a double, clipped to 0..1 (NaN → 0).
double clippedCurve(long double x, const CurveNodes& Y);

// round(c × 255) of a clipped curve value, halves to even.
std::uint8_t curveByte(double c);

// The 256 chart points (i / 255, clippedCurve(i / 255)) of a curve.
QList<QPointF> curvePoints(const CurveNodes& Y);

} // namespace orv
