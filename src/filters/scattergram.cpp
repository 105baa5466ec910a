#include "filters/scattergram.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/rounding.h"

namespace orv {

namespace {

constexpr int kSide = 256;
constexpr std::size_t kCells = kSide * kSide;

// Interior pixels from which threads pay off.
constexpr std::int64_t kThreadedPixels = std::int64_t{1} << 18;

// Cells worked out at a time.
constexpr int kCellRun = 1024;

// The cells a·256 + |a − o| of n pixels, a and o the 8-bit levels round(v / 257) of the level plane
// and the other plane; a straight loop that the compiler vectorises.
__attribute__((target_clones("avx2", "default"))) void cellsOf(const std::uint16_t* levels, const std::uint16_t* others,
                                                                int n, std::uint16_t* cells)
{
    for (int i = 0; i < n; ++i) {
        const int a = sampleToByte257(levels[i]);
        const int o = sampleToByte257(others[i]);
        cells[i] = static_cast<std::uint16_t>(a * kSide + (a > o ? a - o : o - a));
    }
}

// Counts one column's interior into `tables` (two tables of 65536 counts: neighbouring pixels, which
// often share a cell, count into different tables, so that no count waits for the one before).
void countColumn(const std::uint16_t* levelColumn, const std::uint16_t* otherColumn, int height, std::uint32_t* tables,
                 std::uint16_t* cells)
{
    for (int y0 = 2; y0 < height; y0 += kCellRun) {
        const int n = std::min(kCellRun, height - y0);
        cellsOf(levelColumn + y0, otherColumn + y0, n, cells);
        int i = 0;
        for (; i + 1 < n; i += 2) {
            ++tables[cells[i]];
            ++tables[kCells + cells[i + 1]];
        }
        if (i < n) ++tables[cells[i]];
    }
}

} // namespace

void countScattergram(const ImagePlane& red, const ImagePlane& green, const ImagePlane& blue, int width, int height,
                      ScatterPair pair, ScatterTable& counts)
{
    for (auto& row : counts) row.fill(0.0L);
    if (width < 3 || height < 3) return;
    // The level's plane and the plane it is compared with.
    const ImagePlane& levels = pair == ScatterPair::BlueGreen ? blue : red;
    const ImagePlane& other = pair == ScatterPair::RedBlue ? blue : green;

    const bool parallel = std::int64_t{width - 2} * (height - 2) >= kThreadedPixels;
    const int threads = parallel ? std::max(1, omp_get_max_threads()) : 1;
    const auto tableCount = static_cast<std::size_t>(2 * threads);
    std::unique_ptr<std::uint32_t[]> tables(new std::uint32_t[tableCount * kCells]);
    std::unique_ptr<std::uint16_t[]> scratch(new std::uint16_t[static_cast<std::size_t>(threads) * kCellRun]);
#pragma omp parallel num_threads(threads) if (parallel)
    {
        // Each thread counts into tables of its own (a thread counts fewer than 2^32 pixels).
        const auto t = static_cast<std::size_t>(omp_get_thread_num());
        std::uint32_t* own = tables.get() + 2 * t * kCells;
        std::fill_n(own, 2 * kCells, 0u);
        std::uint16_t* cells = scratch.get() + t * kCellRun;
        // Columns handed out in small runs, so that a thread held up elsewhere delays no one.
#pragma omp for schedule(dynamic, 32)
        for (int x = 2; x < width; ++x) countColumn(levels[x], other[x], height, own, cells);
        // The tables added cell by cell (each cell by one iteration); integer sums are exact.
#pragma omp for schedule(static)
        for (int level = 0; level < kSide; ++level)
            for (int d = 0; d < kSide; ++d) {
                const std::size_t i = static_cast<std::size_t>(level) * kSide + static_cast<std::size_t>(d);
                std::uint64_t sum = 0;
                for (std::size_t k = 0; k < tableCount; ++k) sum += tables[k * kCells + i];
                counts[static_cast<std::size_t>(level)][static_cast<std::size_t>(d)] = static_cast<long double>(sum);
            }
    }
}

long double scattergramScale(const ScatterTable& counts)
{
    long double max = 0.0L;
    for (const auto& row : counts)
        for (long double c : row) max = std::max(max, c);
    return max > 0.0L ? 1.0L / max : 0.0L;
}

double scattergramGamma(int position, int maximum) { return (maximum + 1 - position) / 100.0; }

void paintScattergram(QImage& picture, const ScatterTable& counts, long double scale, double gamma,
                      const ScatterPalette& palette, const ScatterDecorations& decorations)
{
    if (picture.size() != QSize(kSide, kSide) || picture.format() != QImage::Format_RGB32)
        picture = QImage(kSide, kSide, QImage::Format_RGB32);
    const long double g = gamma;
    // v = round(255·(c·scale)^γ) in extended precision. The power in double precision lies within
    // 10^−12 of it, so it rounds the same way unless it lies within a hair of a half; only then is
    // the power taken in extended precision.
    const auto valueOf = [&](long double c) -> std::uint8_t {
        if (c == 0.0L) return 0;
        const long double x = c * scale;
        const double quick = std::pow(static_cast<double>(x), gamma) * 255.0;
        if (std::fabs(quick - std::floor(quick) - 0.5) > 1e-9) return roundToByte(quick);
        return roundToByte(std::pow(x, g) * 255.0L);
    };
    for (int level = 0; level < kSide; ++level) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(kSide - 1 - level));
        for (int d = 0; d < kSide; ++d) {
            const std::uint8_t v = valueOf(counts[static_cast<std::size_t>(level)][static_cast<std::size_t>(d)]);
            line[d] = palette.pseudo() ? qRgb((*palette.red)[v], (*palette.green)[v], (*palette.blue)[v]) : qRgb(v, v, v);
        }
    }
    if (!decorations.grid && !decorations.xAxis && !decorations.yAxis) return;

    QPainter painter(&picture);
    // Lines one pixel wide over both their ends.
    const auto hLine = [&](int x0, int x1, int y, const QColor& c) { painter.fillRect(QRect(x0, y, x1 - x0 + 1, 1), c); };
    const auto vLine = [&](int x, int y0, int y1, const QColor& c) { painter.fillRect(QRect(x, y0, 1, y1 - y0 + 1), c); };
    const int marks[] = {63, 127, 190};
    if (decorations.grid) {
        const QColor grey(128, 128, 128);
        for (int m : marks) vLine(m, 0, 255, grey);
        for (int m : marks) hLine(0, 255, m, grey);
    }
    // 9 points at 96 dots per inch.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(palette.pseudo() ? QColor(Qt::white) : QColor(204, 204, 255));
    painter.setBackgroundMode(Qt::TransparentMode);
    const auto label = [&](int x, int y, const char* text) {
        painter.drawText(QRect(x, y, kSide, kSide), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         QString::fromLatin1(text));
    };
    const QColor white(Qt::white);
    if (decorations.xAxis) {
        hLine(0, 255, 255, white);
        for (int m : marks) vLine(m, 253, 255, white);
        label(46, 235, "16384");
        label(110, 235, "32768");
        label(173, 235, "49151");
    }
    if (decorations.yAxis) {
        // The middle label reads 32767 on the left axis and 32768 on the right one.
        const bool left = decorations.yAxisSide == ScatterYAxis::Left;
        const int axis = left ? 1 : 255, tick0 = left ? 1 : 253, textX = left ? 10 : 220;
        vLine(axis, 0, 255, white);
        for (int m : marks) hLine(tick0, tick0 + 2, m, white);
        label(textX, 57, "49151");
        label(textX, 121, left ? "32767" : "32768");
        label(textX, 184, "16384");
    }
}

} // namespace orv
