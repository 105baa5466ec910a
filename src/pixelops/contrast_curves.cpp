#include "pixelops/contrast_curves.h"

#include "core/blend.h"
#include "core/rounding.h"

namespace orv {

void fillCurveTables(const CurveNodes& Y, CurveTable16& curve16, CurveTable8& curve8)
{
    curve16.resize(65536);
    std::uint16_t* t16 = curve16.data();
    // Every entry depends on i alone, so the table is the same on any number of threads.
#pragma omp parallel for schedule(static)
    for (int i = 0; i <= 65535; ++i) {
        const double c = clippedCurve(i / 65535.0L, Y);
        t16[i] = static_cast<std::uint16_t>(roundHalfEven(static_cast<long double>(c) * 65535.0L));
    }
    for (int k = 0; k <= 255; ++k) {
        const int i = k < 255 ? 257 * k + 128 : 65535;
        curve8[static_cast<std::size_t>(k)] = curveByte(clippedCurve(i / 65535.0L, Y));
    }
}

PreviewBlend::PreviewBlend(const CurveTable8& curve8) : table_(65536)
{
    // Both the curve value and the screen byte are whole numbers up to 255, so the blend is
    // exact in integer arithmetic (blendKWhole).
    for (std::uint32_t m = 0; m <= 255; ++m) {
        std::uint8_t* row = table_.data() + 256 * m;
        for (std::uint32_t r = 0; r <= 255; ++r)
            row[r] = static_cast<std::uint8_t>(blendKWhole(m, curve8[r], r));
    }
}

void previewContrastCurves(QImage& target, const TScreenBytes& red, const TScreenBytes& green,
                           const TScreenBytes& blue, const PreviewMapping& mapping, const MaskPlane& mask,
                           const std::array<const PreviewBlend*, 3>& blends, bool colour)
{
    // The lambdas hold the tables' addresses by value, so they stay in registers while the
    // pixels are written.
    const std::uint8_t* const tr = blends[0]->weight(0);
    if (colour) {
        const std::uint8_t* const tg = blends[1]->weight(0);
        const std::uint8_t* const tb = blends[2]->weight(0);
        forEachPreviewPixel(target, red, green, blue, mapping, mask,
                            [tr, tg, tb](std::uint8_t m, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* px) {
                                const std::size_t row = 256 * static_cast<std::size_t>(m);
                                px[0] = tb[row + b];
                                px[1] = tg[row + g];
                                px[2] = tr[row + r];
                            });
    } else {
        forEachPreviewPixel(target, red, green, blue, mapping, mask,
                            [tr](std::uint8_t m, std::uint8_t r, std::uint8_t, std::uint8_t, std::uint8_t* px) {
                                const std::uint8_t grey = tr[256 * static_cast<std::size_t>(m) + r];
                                px[0] = px[1] = px[2] = grey;
                            });
    }
}

} // namespace orv
