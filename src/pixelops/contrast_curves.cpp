#include "pixelops/contrast_curves.h"

#include <cstring>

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
    // Both the curve value c and the screen byte r are whole numbers up to 255, so the blend is
    // exact in integer arithmetic: floor((m·c + (255 − m)·r + 127) / 255) (blendKWhole). Here the
    // sum N stays below 65153, so it is worked in 16 bits, where floor(N / 255) equals
    // (N + 1 + (N >> 8)) >> 8 for every N below 65535; the loop then runs eight entries at once.
    for (std::uint16_t m = 0; m <= 255; ++m) {
        std::uint8_t* row = table_.data() + 256 * static_cast<std::size_t>(m);
        const auto keep = static_cast<std::uint16_t>(255 - m);
        for (std::uint16_t r = 0; r <= 255; ++r) {
            const auto n = static_cast<std::uint16_t>(m * curve8[r] + keep * r + 127);
            row[r] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(n + 1 + (n >> 8)) >> 8);
        }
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
                                // One store of the whole pixel; the fourth byte of a 32-bit RGB
                                // bitmap is always 0xFF.
                                const std::uint32_t v = 0xFF000000u | std::uint32_t{tr[row + r]} << 16 |
                                                        std::uint32_t{tg[row + g]} << 8 | tb[row + b];
                                std::memcpy(px, &v, 4);
                            });
    } else {
        forEachPreviewPixel(target, red, green, blue, mapping, mask,
                            [tr](std::uint8_t m, std::uint8_t r, std::uint8_t, std::uint8_t, std::uint8_t* px) {
                                const std::uint32_t grey = tr[256 * static_cast<std::size_t>(m) + r];
                                const std::uint32_t v = 0xFF000000u | grey << 16 | grey << 8 | grey;
                                std::memcpy(px, &v, 4);
                            });
    }
}

} // namespace orv
