/*
 * Sharpens image planes with filters that all take their weighted sums from the convolution
 * engine. One is a 3 × 3 mask over interior pixels, blended into the old samples by the selection.
 * The other is an unsharp mask that mixes each pixel with its blurred value. sharpeningMask and
 * unsharpKernel build the masks, and unsharpFactors turns a weight into the two mixing factors.
 * sharpenBySums runs the unsharp mask through either convolveSums or convolveSumsReference, so
 * both paths share one combining step.
 */
#include "filters/unsharp.h"

#include <algorithm>
#include <cmath>

#include "core/blend.h"
#include "core/rounding.h"
#include "filters/convolution.h"

namespace orv {

bool convolveInterior(ImagePlane& plane, const MaskPlane& selection, int width, int height,
                      const std::array<double, 9>& c, double offset, double gain, Progress& progress)
{
    if (width < 3 || height < 3 || !plane.contains(width, height) || !selection.contains(width, height)) return false;
    long double total = 0.0L;
    for (double k : c) total += k;
    const double sum = static_cast<double>(total);

    ImagePlane* planes[] = {&plane};
    // Every sum reads unfiltered samples; the interior pixels never reach the border the engine
    // adds beyond the plane.
    const bool ran = convolveSums(
        planes, width, height, c, ConvolutionBorder::Replicate,
        [&](int, int x, int y, int count, const double* sums) {
            // Columns 1 and width keep their samples. A chunk of rows y..y + count − 1 is cut to
            // 2..height − 1, so y = 1 with count = 4 handles rows 2..4.
            if (x < 2 || x > width - 1) return;
            std::uint16_t* column = plane[x];
            const std::uint8_t* weight = selection[x];
            const int last = std::min(y + count - 1, height - 1);
            for (int row = std::max(y, 2); row <= last; ++row) {
                double s = sums[row - y];
                // The Laplacian mask at position 100 has centre −4 and sum 0, so its s is used as
                // it stands.
                if (sum != 0.0) s = s / sum;
                double v = s * gain;
                v = v + offset;
                // The negated test also sends NaN to 0.
                if (!(v >= 0.0))
                    v = 0.0;
                else if (v > 65535.0)
                    v = 65535.0;
                column[row] = static_cast<std::uint16_t>(blendFrac(weight[row], v, column[row]));
            }
        },
        [&](int, int row) {
            if (row >= 2 && row <= height - 1) progress.setFraction(row, height - 1);
        });
    if (ran) progress.reset();
    return ran;
}

std::array<double, 9> sharpeningMask(SharpeningMethod method, int position)
{
    if (method == SharpeningMethod::Laplacian)
        return {0, 1, 0, 1, static_cast<double>(position / 10.0L - 14.0L), 1, 0, 1, 0};
    // The eight neighbours sum to −0.75, so position 47 gives centre 3 and a mask sum of 2.25.
    return {-0.0625, -0.125, -0.0625, -0.125, static_cast<double>(5.0L - position / 23.5L), -0.125,
            -0.0625, -0.125, -0.0625};
}

std::vector<double> unsharpKernel(UnsharpKernel kind, int radius)
{
    if (radius < 1 || radius > kMaxUnsharpRadius) return {};
    const int size = 2 * radius + 1;
    constexpr long double pi = 3.141592653589793238462643383279502884L;
    auto weight = [&](int q) -> double {
        if (kind == UnsharpKernel::Gaussian)
            return static_cast<double>(std::exp(-static_cast<long double>(q) / (2.0L * radius * radius)));
        // The formula has no value at the centre: it takes the weight of q = 1.
        const long double u = 0.1L * radius * std::max(q, 1);
        const long double f = std::sqrt(2.0L / (pi * u)) * std::cos(u - 3.0L * pi / 4.0L) / u;
        return static_cast<double>(65535.0L * (f * f));
    };
    std::vector<double> kernel(static_cast<std::size_t>(size * size));
    // Row j is the outer index: with radius 1, at(−1, −1) is entry 0 and at(1, 1) is entry 8.
    auto at = [&](int i, int j) -> double& { return kernel[static_cast<std::size_t>((j + radius) * size + i + radius)]; };
    long double total = 0.0L;
    for (int i = -radius; i <= radius; ++i)
        for (int j = -radius; j <= radius; ++j) {
            at(i, j) = weight(i * i + j * j);
            total += at(i, j);
        }
    for (double& k : kernel) k = static_cast<double>(k / total);
    return kernel;
}

std::optional<UnsharpFactors> unsharpFactors(int weight)
{
    if (weight < 1 || weight > 100 || weight == 50) return std::nullopt;
    const long double c = (100 - weight) / 100.0L;
    // a − b is always 1, so a flat area stays flat. Weight 25 gives c = 0.75, a = 1.5 and b = 0.5.
    return UnsharpFactors{c / (2.0L * c - 1.0L), (1.0L - c) / (2.0L * c - 1.0L)};
}

namespace {

// Both unsharp masks: `sums` is convolveSums or its reference loops.
template <class Sums>
bool sharpenBySums(Sums sums, std::span<ImagePlane* const> planes, int width, int height,
                   std::span<const double> kernel, int weight, Progress& progress)
{
    const std::optional<UnsharpFactors> factors = unsharpFactors(weight);
    // The weight is checked before any summing, so a bad weight changes no sample.
    if (!factors) return false;
    const long double a = factors->a, b = factors->b;
    return sums(
        planes, width, height, kernel, ConvolutionBorder::Replicate,
        [&](int p, int x, int y, int count, const double* s) {
            // Rows y.. of the column still hold the unfiltered p.
            std::uint16_t* column = (*planes[static_cast<std::size_t>(p)])[x] + y;
            for (int i = 0; i < count; ++i) {
                // The blur is rounded half to even and clamped before it is combined.
                const std::uint16_t blurred = clampSample(roundHalfEven(s[i]));
                column[i] = roundToSample(a * column[i] - b * blurred);
            }
        },
        [&](int, int row) {
            // Progress reaches row height and is then reset before the next plane.
            progress.setFraction(row, height);
            if (row == height) progress.reset();
        });
}

} // namespace

bool unsharpMask(std::span<ImagePlane* const> planes, int width, int height, std::span<const double> kernel,
                 int weight, Progress& progress)
{
    return sharpenBySums(convolveSums, planes, width, height, kernel, weight, progress);
}

bool unsharpMaskReference(std::span<ImagePlane* const> planes, int width, int height,
                          std::span<const double> kernel, int weight, Progress& progress)
{
    return sharpenBySums(convolveSumsReference, planes, width, height, kernel, weight, progress);
}

} // namespace orv
