/*
 * Builds five-node tone curves: slider positions become ordinates, and a Lagrange polynomial
 * through the fixed abscissae is evaluated in extended precision, clipped to 0..1, then turned
 * into a byte or into 256 chart points.
 */
#include "pixelops/lagrange_curve.h"

#include "core/rounding.h"

namespace orv {

// The difference is an int but is divided by 255.0L, so the quotient is extended precision; for
// example, t = 51 gives 204 / 255 = 0.8.
double curveOrdinate(int t) { return static_cast<double>((255 - t) / 255.0L); }

CurveNodes curveOrdinates(const CurveSliders& sliders)
{
    CurveNodes y{};
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = curveOrdinate(sliders[i]);
    return y;
}

long double LagrangeCurve(long double x, const CurveNodes& X, const CurveNodes& Y)
{
    long double sum = 0.0L;
    for (std::size_t i = 0; i < X.size(); ++i) {
        long double l = 1.0L;
        const long double xi = X[i];
        for (std::size_t j = 0; j < X.size(); ++j) {
            if (j == i) continue;
            const long double xj = X[j];
            // Multiplying before dividing, in this fixed order, fixes how each factor rounds, so
            // results repeat exactly.
            l = (x - xj) * l / (xi - xj);
        }
        sum += static_cast<long double>(Y[i]) * l;
    }
    return sum;
}

double clippedCurve(long double x, const CurveNodes& Y)
{
    double c = static_cast<double>(LagrangeCurve(x, kCurveAbscissae, Y));
    // The negated test also sends NaN, which fails every comparison, to 0.
    if (!(c >= 0.0)) c = 0.0;
    if (c > 1.0) c = 1.0;
    return c;
}

std::uint8_t curveByte(double c) { return static_cast<std::uint8_t>(roundHalfEven(static_cast<long double>(c) * 255.0L)); }

QList<QPointF> curvePoints(const CurveNodes& Y)
{
    QList<QPointF> points;
    points.reserve(256);
    for (int i = 0; i <= 255; ++i) {
        const long double x = i / 255.0L;
        points.append(QPointF(static_cast<double>(x), clippedCurve(x, Y)));
    }
    return points;
}

} // namespace orv
