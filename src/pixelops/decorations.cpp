/*
 * Paints frames and grids into three 16-bit colour planes through per-channel lookup tables,
 * builds the enlarged planes of an outer frame, and generates the white and test images. Each
 * painter first checks with allCover that every plane is present and covers w × h, and returns
 * false before writing anything when one does not. Work is then handed to forColumnBlocks one
 * column index at a time, and each callback writes only its own column. Samples are addressed
 * plane[x][y] with x and y starting at 1, so the painters leave index 0 alone. The colour test
 * image fills all columns first and only then draws its labels and title with insertText.
 */
#include "pixelops/decorations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/column_blocks.h"
#include "core/rounding.h"
#include "core/text_format.h"

namespace orv {

namespace {

constexpr std::uint16_t kWhite = 65535;
constexpr std::uint16_t kMarkGrey = 32639;

// A null plane fails the check just as a too-small one does, so callers can reject before building
// any table.
bool allCover(const ColourPlanes& planes, int w, int h)
{
    for (const ImagePlane* p : planes)
        if (!p || !p->covers(w, h)) return false;
    return true;
}

// trunc(c × 257 × p + (1 − p) × old) for every old sample, p = opacity / 100.
std::vector<std::uint16_t> paintTable(int c, int opacity)
{
    // Worked example: c = 255, opacity 50 gives part 32767.5 and keep 0.5, so old 0 maps to
    // trunc(32767.5) = 32767 and old 65535 maps to 65535.
    const long double p = opacity / 100.0L;
    const long double part = static_cast<long double>(c) * 257.0L * p;
    const long double keep = 1.0L - p;
    std::vector<std::uint16_t> table(65536);
    for (int old = 0; old < 65536; ++old)
        table[static_cast<std::size_t>(old)] = clampSample(static_cast<std::int64_t>(std::truncl(part + keep * old)));
    return table;
}

// The three channel tables of a colour.
std::array<std::vector<std::uint16_t>, 3> paintTables(const QColor& colour, int opacity)
{
    return {paintTable(colour.red(), opacity), paintTable(colour.green(), opacity), paintTable(colour.blue(), opacity)};
}

// Paints rows y0..y1 of column x of every plane through its table.
void paintRun(const ColourPlanes& planes, const std::array<std::vector<std::uint16_t>, 3>& tables, int x, int y0,
              int y1)
{
    // Rows y0..y1 are inclusive; when y1 < y0 the inner loop runs zero times, which paintFrame
    // relies on when its bottom and top bands meet.
    for (std::size_t k = 0; k < 3; ++k) {
        std::uint16_t* s = (*planes[k])[x];
        const std::uint16_t* t = tables[k].data();
        for (int y = y0; y <= y1; ++y) s[y] = t[s[y]];
    }
}

} // namespace

// ---- Frame ----------------------------------------------------------------------------------------

int frameWidth(int size, bool outer, bool smoothEdges) { return size + (outer ? 2 : 0) - (smoothEdges ? 2 : 0); }

std::array<ImagePlane, 3> outerFramePlanes(const std::array<const ImagePlane*, 3>& planes, int w, int h, int s,
                                           Progress& progress)
{
    // Default-constructed planes are what the caller gets on every rejected input.
    std::array<ImagePlane, 3> framed;
    if (s < 0) return framed;
    for (const ImagePlane* p : planes)
        if (!p || !p->covers(w, h)) return framed;
    // The extra column and row hold index 0, so picture columns 1..w land at s+1..s+w. For
    // example, w = 4, h = 3, s = 2 gives 9 columns and 8 rows.
    const int columns = w + 2 * s + 1;
    const int rows = h + 2 * s + 1;
    // All three allocations come before any write, so a throwing allocation leaves the sources
    // untouched; since the samples start uninitialised, the lambda below must write every one of
    // them.
    for (ImagePlane& p : framed) p.allocateUninitialized(columns, rows);

    progress.reset();
    const std::size_t rowBytes = static_cast<std::size_t>(rows) * sizeof(std::uint16_t);
    // below zeros rows 0..s and above zeros the remaining top rows, which number s. With h = 3 and
    // s = 2 that is 3 zeros, 3 copied rows, then 8 − 6 = 2 zeros.
    const std::size_t below = static_cast<std::size_t>(s + 1);  // rows 0..s
    const std::size_t above = static_cast<std::size_t>(rows - (s + 1 + h));
    // Column X of the new planes: the old column X − s moved up by s rows, or 0 outside the picture.
    auto column = [&](int X) {
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint16_t* out = framed[k][X];
            // Columns 0..s and those past s + w are pure border and are cleared whole with memset.
            if (X <= s || X > s + w) {
                std::memset(out, 0, rowBytes);
                continue;
            }
            std::fill_n(out, below, std::uint16_t(0));
            // The copy starts at old row 1, skipping row 0, so picture row y lands at row y + s.
            std::copy_n((*planes[k])[X - s] + 1, h, out + below);
            std::fill_n(out + below + h, above, std::uint16_t(0));
        }
    };
    // Column 0 is written directly here, and the block loop is handed the remaining columns − 1.
    column(0);
    forColumnBlocks(columns - 1, 3 * static_cast<std::int64_t>(rows), column,
                    [&](int done) { progress.setFraction(done, columns - 1); });
    // Resetting again leaves the progress at 0 once the planes are built.
    progress.reset();
    return framed;
}

void moveSelectionIntoFrame(const MaskPlane& selection, int w, int h, int s, MaskPlane& enlarged)
{
    // Nothing is copied when either mask is too small, and the enlarged mask's border keeps
    // whatever weights it already held.
    if (!selection.covers(w, h) || !enlarged.covers(w + 2 * s, h + 2 * s)) return;
    // Column x, row y goes to column x + s, row y + s, the same offset that outerFramePlanes gives
    // the samples.
    for (int x = 1; x <= w; ++x) std::copy_n(selection[x] + 1, h, enlarged[x + s] + 1 + s);
}

bool paintFrame(const ColourPlanes& planes, int w, int h, int f, const QColor& colour, int opacity)
{
    // Only f and plane coverage are checked; colour and opacity go into the tables unchecked.
    if (f < 1 || !allCover(planes, w, h)) return false;
    const auto tables = paintTables(colour, opacity);
    // Columns inside both side bands are painted whole; the others only in the bottom and top bands.
    const int bottomEnd = std::min(f, h);          // rows 1..bottomEnd
    const int topStart = std::max(h - f + 1, bottomEnd + 1);  // rows topStart..h
    forColumnBlocks(w, 3 * static_cast<std::int64_t>(h), [&](int x) {
        // Columns 1..f and w − f + 1..w are the side bands and take every row.
        if (x <= f || x > w - f) {
            paintRun(planes, tables, x, 1, h);
            return;
        }
        paintRun(planes, tables, x, 1, bottomEnd);
        paintRun(planes, tables, x, topStart, h);
    }, [](int) {});
    return true;
}

// ---- Grid -----------------------------------------------------------------------------------------

bool paintGrid(const ColourPlanes& planes, int w, int h, int space, const QColor& colour, int opacity)
{
    if (space < 1 || !allCover(planes, w, h)) return false;
    const auto tables = paintTables(colour, opacity);
    // Only columns 1..w − 1 are visited, so column w is never painted, not even where a row line
    // crosses it. For example, w = 10 and space = 3 give full columns 7, 4 and 1 and row marks at
    // rows 3, 6 and 9.
    forColumnBlocks(w - 1, 3 * static_cast<std::int64_t>(h) / space, [&](int x) {
        if ((w - x) % space == 0) {
            paintRun(planes, tables, x, 1, h);
            return;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint16_t* s = (*planes[k])[x];
            const std::uint16_t* t = tables[k].data();
            // Full grid columns return early above, so a crossing sample passes through the table
            // only once.
            for (int y = space; y <= h; y += space) s[y] = t[s[y]];
        }
    }, [](int) {});
    return true;
}

// ---- New image ------------------------------------------------------------------------------------

ImagePlane whitePlane(int w, int h)
{
    ImagePlane plane;
    // The plane is w + 1 by h + 1 so that indices 1..w and 1..h are valid; the index-0 samples are
    // set to white as well.
    plane.allocateUninitialized(w + 1, h + 1);
    plane.fill(kWhite);
    return plane;
}

// ---- Test images ----------------------------------------------------------------------------------

std::vector<int> testLinePositions(int n)
{
    std::vector<int> positions;
    // Trace: the spacing starts at 2, so j = 2 is taken and the spacing becomes 3, then 5, 9 and
    // 14 follow. With n < 2 the result is empty.
    int previous = 0;
    int spacing = 2;
    for (int j = 1; j <= n; ++j)
        if (j - previous >= spacing) {
            positions.push_back(j);
            previous = j;
            ++spacing;
        }
    return positions;
}

bool drawTestLines(const ColourPlanes& planes, int w, int h, bool alsoRows)
{
    if (!allCover(planes, w, h)) return false;
    const std::vector<int> columns = testLinePositions(w);
    const std::vector<int> rows = alsoRows ? testLinePositions(h) : std::vector<int>();
    // The flags are indexed 0..w so a column number can be used directly; only the listed
    // positions are true.
    std::vector<bool> black(static_cast<std::size_t>(w) + 1, false);
    for (int x : columns) black[static_cast<std::size_t>(x)] = true;
    for (ImagePlane* p : planes)
        for (int x = 1; x <= w; ++x) {
            std::uint16_t* s = (*p)[x];
            // Each column's rows 1..h are filled, black or white, before the black rows are
            // stamped over them.
            std::fill_n(s + 1, h, black[static_cast<std::size_t>(x)] ? std::uint16_t(0) : kWhite);
            for (int y : rows) s[y] = 0;
        }
    return true;
}

int colourTestMarkRow(int h)
{
    // 0.8 h = 4h / 5 is never halfway between two integers.
    return static_cast<int>((8 * static_cast<std::int64_t>(h) + 5) / 10) + 1;
}

// Half-even rounding: w = 5 gives 0.5, which rounds to 0 (no ticks); w = 15 gives 2 and w = 25
// gives 2.
int colourTestTickSpacing(int w) { return static_cast<int>(roundHalfEven(w / 10.0L)); }

// Example: i = 20, w = 200 gives "10 %".
QString colourTestLabel(int i, int w) { return formatFixed(100.0L * i / w, 0) + QStringLiteral(" %"); }

bool drawColourTestImage(const ColourPlanes& planes, int w, int h, const PaletteTables& palette,
                         const TextFont& labelFont, const QString& title, Progress& progress)
{
    // All three palette tables must be set, as each is dereferenced for every column.
    if (!allCover(planes, w, h) || !palette.red || !palette.green || !palette.blue) return false;
    const std::int64_t H = h;
    // The four bands of rows: band b holds the rows i with b·h < 5i < (b + 1)·h.
    auto firstRow = [&](int b) { return static_cast<int>(b * H / 5 + 1); };
    auto lastRow = [&](int b) { return static_cast<int>(((b + 1) * H - 1) / 5); };
    const int r0 = colourTestMarkRow(h);
    const int t = colourTestTickSpacing(w);
    const std::array<const std::array<std::uint8_t, 256>*, 3> tables = {palette.red, palette.green, palette.blue};

    progress.reset();
    forColumnBlocks(w, 3 * H, [&](int j) {
        // v runs from 0 at j = 0 to 255 at j = w.
        const auto v = static_cast<std::uint16_t>(roundHalfEven(static_cast<long double>(j) / w * 255.0L));
        const bool tick = t > 0 && j % t == 0;
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint16_t* s = (*planes[k])[j];
            std::fill_n(s + 1, h, kWhite);
            // Multiplying by 257 spreads a palette byte 0..255 over the full sample range
            // 0..65535.
            const std::uint16_t paletteValue = static_cast<std::uint16_t>((*tables[k])[v] * 257);
            for (int i = firstRow(0); i <= lastRow(0); ++i) s[i] = paletteValue;
            for (int b = 1; b <= 3; ++b) {
                // Band 1 carries only red, band 2 only green and band 3 only blue; the other two
                // channels there are 0.
                const std::uint16_t value = (b == static_cast<int>(k) + 1) ? static_cast<std::uint16_t>(v * 257) : 0;
                for (int i = firstRow(b); i <= lastRow(b); ++i) s[i] = value;
            }
            // Rows r0..r0+1 always get marks, tick columns extend them to r0 + 7, and min cuts
            // both at h.
            const int marksEnd = std::min(h, tick ? r0 + 7 : r0 + 1);
            for (int i = r0; i <= marksEnd; ++i) s[i] = kMarkGrey;
        }
    }, [&](int done) { progress.setFraction(done, w); });

    // Labels are drawn only after every column is filled, so the text lies over the columns; the
    // tick at i = 10t is left unlabelled.
    if (t > 0)
        for (int i = t; i <= w; i += t)
            if (i != 10 * t)
                insertText(planes, w, h, i - 10, h - r0 - 30, labelFont, 100, 0, colourTestLabel(i, w));
    insertText(planes, w, h, w / 2, 40, labelFont, 100, 2, title);
    progress.reset();
    return true;
}

} // namespace orv
