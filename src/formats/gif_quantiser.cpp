#include "formats/gif_quantiser.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <new>

#include <omp.h>

#include "formats/encoded_file.h"

namespace orv {

namespace {

// Byte offsets of red, green and blue in a pixel of `Step` bytes.
template <int Step, int R, int G, int B>
struct Layout {
    static constexpr int step = Step;
    static std::uint32_t key(const uchar* p) { return (std::uint32_t(p[R]) << 16) | (std::uint32_t(p[G]) << 8) | p[B]; }
};
using Rgb888 = Layout<3, 0, 1, 2>;
using Rgb32 = Layout<4, 2, 1, 0>;  // 0xAARRGGBB stored little-endian

constexpr std::uint32_t keyOf(PaletteColour c) { return (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue; }
constexpr PaletteColour colourOf(std::uint32_t key)
{
    return {static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key)};
}

// The 5-bit cell of a colour: red in the high bits.
constexpr int cellOf(int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }
constexpr int cellOfKey(std::uint32_t key) { return cellOf(int(key >> 16), int((key >> 8) & 0xFF), int(key & 0xFF)); }

// a / 16 rounded, halves to even: adding 7, and 1 more when the quotient a >> 4 is odd, moves
// exactly the halves above an odd quotient up.
constexpr int divide16(int a) { return (a + 7 + ((a >> 4) & 1)) >> 4; }
static_assert(divide16(8) == 0 && divide16(24) == 2 && divide16(9) == 1 && divide16(-8) == 0 && divide16(-24) == -2 &&
              divide16(-9) == -1 && divide16(-7) == 0 && divide16(-40) == -2 && divide16(40) == 2);

// sum / count rounded, halves to even.
std::uint8_t meanOf(std::uint64_t sum, std::uint64_t count)
{
    std::uint64_t q = sum / count;
    const std::uint64_t r2 = 2 * (sum % count);
    if (r2 > count || (r2 == count && (q & 1))) ++q;
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(q, 255));
}

// Colours → palette indices for at most 256 colours: open addressing over 1024 slots.
class SmallColourMap {
public:
    SmallColourMap() { keys_.fill(kEmpty); }
    // The index of `key`, adding it with the next index when new; −1 when a 257th colour is met.
    int indexOf(std::uint32_t key)
    {
        std::uint32_t slot = (key * 2654435761u) >> 22;
        while (keys_[slot] != kEmpty) {
            if (keys_[slot] == key) return indices_[slot];
            slot = (slot + 1) & 1023;
        }
        if (count_ == 256) return -1;
        keys_[slot] = key;
        indices_[slot] = static_cast<std::uint8_t>(count_);
        order_[count_] = key;
        return count_++;
    }
    int count() const { return count_; }
    std::uint32_t keyAt(int index) const { return order_[index]; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::array<std::uint32_t, 1024> keys_;
    std::array<std::uint8_t, 1024> indices_{};
    std::array<std::uint32_t, 256> order_{};
    int count_ = 0;
};

// The exact palette when the picture holds at most 256 colours; false otherwise.
template <class L>
bool exactPalette(const QImage& picture, const QuantiseOptions& options, IndexedPicture& out)
{
    SmallColourMap map;
    const int w = picture.width();
    std::uint8_t* o = out.indices.data();
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* p = picture.constScanLine(y);
        std::uint32_t lastKey = L::key(p) ^ 1u;  // differs from the first pixel
        int lastIndex = 0;
        for (int x = 0; x < w; ++x, p += L::step) {
            const std::uint32_t key = L::key(p);
            if (key != lastKey) {
                lastIndex = map.indexOf(key);
                if (lastIndex < 0) return false;
                lastKey = key;
            }
            *o++ = static_cast<std::uint8_t>(lastIndex);
        }
    }
    out.palette.resize(map.count());
    for (int i = 0; i < map.count(); ++i) {
        out.palette[i] = colourOf(map.keyAt(i));
        if (options.keepExact && out.palette[i] == *options.keepExact) out.exactIndex = i;
    }
    return true;
}

constexpr int kCells = 1 << 15;

// Pixel counts and colour sums of each 5-bit cell.
struct Histogram {
    std::vector<std::uint32_t> count = std::vector<std::uint32_t>(kCells, 0);
    std::vector<std::array<std::uint64_t, 3>> sum = std::vector<std::array<std::uint64_t, 3>>(kCells, {0, 0, 0});
};

// A box of cells: inclusive cell ranges per channel (0 red, 1 green, 2 blue) and its pixel count.
struct Box {
    std::array<int, 3> lo{};
    std::array<int, 3> hi{};
    std::uint64_t count = 0;
    std::uint64_t volume() const
    {
        return std::uint64_t(hi[0] - lo[0] + 1) * std::uint64_t(hi[1] - lo[1] + 1) * std::uint64_t(hi[2] - lo[2] + 1);
    }
    bool splittable() const { return hi[0] > lo[0] || hi[1] > lo[1] || hi[2] > lo[2]; }
};

template <class F>
void forEachCell(const Box& box, F&& f)
{
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) f((r << 10) | (g << 5) | b, std::array<int, 3>{r, g, b});
}

// Narrows the box to its occupied cells and counts its pixels.
void shrink(Box& box, const Histogram& h)
{
    std::array<int, 3> lo{31, 31, 31}, hi{0, 0, 0};
    std::uint64_t count = 0;
    forEachCell(box, [&](int cell, const std::array<int, 3>& c) {
        if (h.count[cell] == 0) return;
        count += h.count[cell];
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], c[i]);
            hi[i] = std::max(hi[i], c[i]);
        }
    });
    box.count = count;
    if (count > 0) {
        box.lo = lo;
        box.hi = hi;
    }
}

// Splits `box` at the median of its longest side into itself and the returned upper part.
Box split(Box& box, const Histogram& h)
{
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (box.hi[i] - box.lo[i] > box.hi[axis] - box.lo[axis]) axis = i;
    std::array<std::uint64_t, 32> slice{};
    forEachCell(box, [&](int cell, const std::array<int, 3>& c) { slice[c[axis]] += h.count[cell]; });
    std::uint64_t below = 0;
    int cut = box.lo[axis];
    for (; cut < box.hi[axis]; ++cut) {
        below += slice[cut];
        if (2 * below >= box.count) break;
    }
    cut = std::min(cut, box.hi[axis] - 1);
    Box upper = box;
    box.hi[axis] = cut;
    upper.lo[axis] = cut + 1;
    shrink(box, h);
    shrink(upper, h);
    return upper;
}

// Median cut of the histogram into at most `target` boxes; the palette holds their mean colours.
std::vector<PaletteColour> medianCut(const Histogram& h, int target)
{
    Box all;
    all.hi = {31, 31, 31};
    shrink(all, h);
    std::vector<Box> boxes{all};
    while (static_cast<int>(boxes.size()) < target) {
        // First by population, for the second half of the boxes by population × volume.
        const bool byVolume = 2 * static_cast<int>(boxes.size()) >= target;
        int best = -1;
        std::uint64_t bestKey = 0;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            if (!boxes[i].splittable()) continue;
            const std::uint64_t key = byVolume ? boxes[i].count * boxes[i].volume() : boxes[i].count;
            if (best < 0 || key > bestKey) {
                best = i;
                bestKey = key;
            }
        }
        if (best < 0) break;
        Box upper = split(boxes[best], h);
        boxes.push_back(upper);
    }
    std::vector<PaletteColour> palette;
    for (const Box& box : boxes) {
        std::array<std::uint64_t, 3> sum{0, 0, 0};
        forEachCell(box, [&](int cell, const std::array<int, 3>&) {
            for (int i = 0; i < 3; ++i) sum[i] += h.sum[cell][i];
        });
        palette.push_back({meanOf(sum[0], box.count), meanOf(sum[1], box.count), meanOf(sum[2], box.count)});
    }
    return palette;
}

template <class L>
Histogram histogramOf(const QImage& picture, std::optional<std::uint32_t> skip)
{
    const int w = picture.width();
    const int hgt = picture.height();
    const int threads = std::max(1, std::min(omp_get_max_threads(), hgt / 64 + 1));
    std::vector<Histogram> partial(threads);
    // Integer sums: the merged histogram is the same however the rows are shared out.
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int t = 0; t < threads; ++t) {
        Histogram& part = partial[t];
        for (int y = static_cast<int>(std::int64_t(hgt) * t / threads); y < std::int64_t(hgt) * (t + 1) / threads; ++y) {
            const uchar* p = picture.constScanLine(y);
            for (int x = 0; x < w; ++x, p += L::step) {
                const std::uint32_t key = L::key(p);
                if (skip && key == *skip) continue;
                const int cell = cellOfKey(key);
                ++part.count[cell];
                part.sum[cell][0] += key >> 16;
                part.sum[cell][1] += (key >> 8) & 0xFF;
                part.sum[cell][2] += key & 0xFF;
            }
        }
    }
    Histogram h = std::move(partial[0]);
    for (int t = 1; t < threads; ++t)
        for (int c = 0; c < kCells; ++c) {
            h.count[c] += partial[t].count[c];
            for (int i = 0; i < 3; ++i) h.sum[c][i] += partial[t].sum[c][i];
        }
    return h;
}

// The palette entry nearest to the centre of every 5-bit cell (the lowest index on a tie).
std::vector<std::uint8_t> inverseMap(const std::vector<PaletteColour>& palette)
{
    std::vector<std::uint8_t> map(kCells);
    const int n = static_cast<int>(palette.size());
#pragma omp parallel for schedule(static)
    for (int cell = 0; cell < kCells; ++cell) {
        const int r = ((cell >> 10) << 3) + 4;
        const int g = (((cell >> 5) & 31) << 3) + 4;
        const int b = ((cell & 31) << 3) + 4;
        int best = 0;
        int bestDistance = 1 << 30;
        for (int i = 0; i < n; ++i) {
            const int dr = r - palette[i].red, dg = g - palette[i].green, db = b - palette[i].blue;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        map[cell] = static_cast<std::uint8_t>(best);
    }
    return map;
}

// Waits until `count` reaches `needed`: a short spin, then asleep until the count changes.
void waitFor(const std::atomic<int>& count, int needed)
{
    for (int spins = 0; spins < 200; ++spins)
        if (count.load(std::memory_order_acquire) >= needed) return;
    for (int seen = count.load(std::memory_order_acquire); seen < needed; seen = count.load(std::memory_order_acquire))
        count.wait(seen, std::memory_order_acquire);
}

// Floyd–Steinberg mapping of the picture onto `palette` through the cell map.
//
// Each row takes the errors its upper neighbours left in its error row (× 16, one pixel of
// margin each side) and the error of its left neighbour, carried in registers. Rows are shared
// out among threads as a wavefront: a row maps pixels x0..x1 − 1 once the row above has mapped
// pixel x1, the last one that adds to their errors. The errors are sums of integers that each
// row receives from the row above alone, so the result is that of one thread.
template <class L>
void diffuse(const QImage& picture, const std::vector<PaletteColour>& palette, const std::vector<std::uint8_t>& map,
             std::optional<std::uint32_t> exactKey, int exactIndex, IndexedPicture& out)
{
    const int w = picture.width();
    const int h = picture.height();
    const std::uint8_t* cells = map.data();
    const PaletteColour* pal = palette.data();
    const std::uint32_t keep = exactKey.value_or(0);
    const bool keeping = exactKey.has_value();
    constexpr int kBlock = 256;
    // A wavefront stalls whenever one of its threads waits for a processor: it takes at most four.
    const int threads = static_cast<int>(std::clamp<std::int64_t>(
        std::min<std::int64_t>({omp_get_max_threads(), 4, std::int64_t(w) * h / (1 << 16)}), 1, h));
    // Error rows in a ring of one slot more than there are threads: row y reads slot
    // y mod ringSlots and fills the next one.
    const std::size_t rowLength = 3 * (std::size_t(w) + 2);
    std::vector<int> ring((threads + 1) * rowLength, 0);
    // Pixels mapped so far in each row, one cache line each.
    struct alignas(64) Mapped {
        std::atomic<int> count{0};
    };
    std::unique_ptr<Mapped[]> done(new Mapped[h]);

    auto mapRow = [&, cells, pal, keep, keeping, w](int y, int ringSlots) {
        int* here = ring.data() + (y % ringSlots) * rowLength;
        int* below = ring.data() + ((y + 1) % ringSlots) * rowLength;
        // The slot below was last read by row y + 1 − ringSlots, this thread's previous row, which
        // ran only once the row above it had been mapped to the end.
        std::fill(below, below + rowLength, 0);
        const uchar* p = picture.constScanLine(y);
        std::uint8_t* o = out.indices.data() + std::size_t(y) * w;
        const int* e = here + 3;
        int* n = below + 3;
        int rightR = 0, rightG = 0, rightB = 0;  // 7/16 of the left neighbour's error, × 16
        for (int x0 = 0; x0 < w; x0 += kBlock) {
            const int x1 = std::min(w, x0 + kBlock);
            if (y > 0) waitFor(done[y - 1].count, std::min(w, x1 + 1));
            for (int x = x0; x < x1; ++x, p += L::step, e += 3, n += 3) {
                const std::uint32_t key = L::key(p);
                if (keeping && key == keep) {
                    *o++ = static_cast<std::uint8_t>(exactIndex);
                    rightR = rightG = rightB = 0;
                    continue;
                }
                const int r = std::clamp(int(key >> 16) + divide16(e[0] + rightR), 0, 255);
                const int g = std::clamp(int((key >> 8) & 0xFF) + divide16(e[1] + rightG), 0, 255);
                const int b = std::clamp(int(key & 0xFF) + divide16(e[2] + rightB), 0, 255);
                const std::uint8_t index = cells[cellOf(r, g, b)];
                *o++ = index;
                const int er = r - pal[index].red, eg = g - pal[index].green, eb = b - pal[index].blue;
                rightR = 7 * er;
                rightG = 7 * eg;
                rightB = 7 * eb;
                n[-3] += 3 * er;
                n[-2] += 3 * eg;
                n[-1] += 3 * eb;
                n[0] += 5 * er;
                n[1] += 5 * eg;
                n[2] += 5 * eb;
                n[3] += er;
                n[4] += eg;
                n[5] += eb;
            }
            done[y].count.store(x1, std::memory_order_release);
            if (threads > 1) done[y].count.notify_all();
        }
    };
    if (threads == 1) {
        for (int y = 0; y < h; ++y) mapRow(y, 2);
        return;
    }
#pragma omp parallel num_threads(threads)
    {
        // Rows go round the team in order, so every row above a waiting row is taken.
        const int team = omp_get_num_threads();
        for (int y = omp_get_thread_num(); y < h; y += team) mapRow(y, team + 1);
    }
}

template <class L>
IndexedPicture quantise(const QImage& picture, const QuantiseOptions& options)
{
    IndexedPicture out;
    out.width = picture.width();
    out.height = picture.height();
    out.indices.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    if (out.indices.empty()) {
        out.palette.resize(1);
        return out;
    }
    if (exactPalette<L>(picture, options, out)) return out;

    // Is the colour to keep exact in the picture? It is set aside from the median cut.
    std::optional<std::uint32_t> exactKey;
    if (options.keepExact) {
        const std::uint32_t key = keyOf(*options.keepExact);
        for (int y = 0; y < picture.height() && !exactKey; ++y) {
            const uchar* p = picture.constScanLine(y);
            for (int x = 0; x < out.width; ++x, p += L::step)
                if (L::key(p) == key) {
                    exactKey = key;
                    break;
                }
        }
    }
    const Histogram h = histogramOf<L>(picture, exactKey);
    out.palette = medianCut(h, exactKey ? 255 : 256);
    const std::vector<std::uint8_t> map = inverseMap(out.palette);
    if (exactKey) {
        out.exactIndex = static_cast<int>(out.palette.size());
        out.palette.push_back(*options.keepExact);
    }
    diffuse<L>(picture, out.palette, map, exactKey, out.exactIndex, out);
    return out;
}

} // namespace

IndexedPicture quantisePicture(const QImage& picture, const QuantiseOptions& options)
{
    switch (picture.format()) {
    case QImage::Format_RGB888: return quantise<Rgb888>(picture, options);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: return quantise<Rgb32>(picture, options);
    default: break;
    }
    return quantise<Rgb888>(asRgb888(picture), options);
}

} // namespace orv
