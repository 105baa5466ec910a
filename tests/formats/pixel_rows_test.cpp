// Rows of pixels to and from the column-major planes: every shape of tile, slice and block edge,
// in both directions of the rows, against the plain per-pixel definition.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "formats/pixel_rows.h"
#include "support/editor_test.h"

namespace orv::test {
namespace {

// A table that keeps the low byte mixed with the high one, so that no two planes or rows agree
// by accident.
const std::uint8_t* mixingTable()
{
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> t{};
        for (int v = 0; v < 65536; ++v) t[v] = static_cast<std::uint8_t>((v ^ (v >> 8) * 7) & 0xFF);
        return t;
    }();
    return table.data();
}

template <int N>
void checkPlanesToRows(int w, int h, int yStep)
{
    SCOPED_TRACE(testing::Message() << N << " planes, " << w << " × " << h << ", yStep " << yStep);
    std::vector<ImagePlane> planes;
    for (int c = 0; c < N; ++c)
        planes.push_back(makePlane(w, h, [c](int x, int y) { return std::uint16_t(x * 7919 + y * 104729 + c * 31337); }));
    std::array<const ImagePlane*, N> pointers;
    for (int c = 0; c < N; ++c) pointers[c] = &planes[c];
    const std::uint8_t* table = mixingTable();
    // Rows of the block, with a spare byte after each row that must stay untouched.
    const std::size_t stride = std::size_t(w) * N + 1;
    std::vector<std::uint8_t> out(stride * h, 0xA5);
    const int yFirst = yStep > 0 ? 1 : h;
    planesToPixelRows<N>(pointers, table, w, yFirst, yStep, h, out.data(), stride);
    int wrong = 0;
    for (int r = 0; r < h; ++r) {
        const int y = yFirst + r * yStep;
        for (int x = 1; x <= w; ++x)
            for (int c = 0; c < N; ++c)
                wrong += out[r * stride + std::size_t(x - 1) * N + c] != table[planes[c][x][y]];
        wrong += out[r * stride + stride - 1] != 0xA5;
    }
    EXPECT_EQ(wrong, 0);
}

// Widths around the tiles of 16 columns, heights around the transposes of 16 rows and the slices
// of 128.
TEST(PixelRows, PlanesToRowsMatchTheTableValueOfEverySample)
{
    for (const int w : {1, 15, 16, 17, 33, 100})
        for (const int h : {1, 15, 16, 17, 128, 130, 300})
            for (const int yStep : {1, -1}) {
                checkPlanesToRows<1>(w, h, yStep);
                checkPlanesToRows<3>(w, h, yStep);
            }
}

TEST(PixelRows, TileRowsGoToTheirColumnsInEitherDirection)
{
    for (const int rows : {1, 7, 8, 9, 16, 23, 64})
        for (const int yStep : {1, -1}) {
            SCOPED_TRACE(testing::Message() << rows << " rows, yStep " << yStep);
            std::vector<std::uint16_t> tile(std::size_t(rows) * 8);
            for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = std::uint16_t(1000 + i);
            // Eight columns with a guard sample on either side of the rows written.
            std::vector<std::vector<std::uint16_t>> columns(8, std::vector<std::uint16_t>(rows + 2, 7));
            std::array<std::uint16_t*, 8> targets;
            for (int i = 0; i < 8; ++i) targets[i] = columns[i].data() + (yStep > 0 ? 1 : rows);
            tileRowsToColumns(tile.data(), rows, targets, yStep);
            int wrong = 0;
            for (int i = 0; i < 8; ++i) {
                for (int r = 0; r < rows; ++r) wrong += targets[i][std::ptrdiff_t(r) * yStep] != tile[r * 8 + i];
                wrong += columns[i].front() != 7;
                wrong += columns[i].back() != 7;
            }
            EXPECT_EQ(wrong, 0);
        }
}

} // namespace
} // namespace orv::test
