#include "scripting/image_combining.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/column_blocks.h"
#include "core/large_pages.h"
#include "formats/encoded_file.h"

namespace orv {

namespace {

// The most a single picture adds to one sum.
std::uint64_t largestStep(CombineMethod method)
{
    return method == CombineMethod::Rms ? 255u * 255u : 255u;
}

// How a scan line enters the sums: the first picture alone sets them (when it is the only
// one), the second one sets them together with the first (so the first picture's values are
// never written on their own), and every later one adds to them.
enum class Step { First, Second, Later };

// Enters scan line `s` (3 × w bytes, R G B per pixel) into the sums `a` of the same pixels; `f`
// is the first picture's scan line.
template <class T, CombineMethod M, Step S>
void addLine(T* a, const uchar* s, const uchar* f, int w)
{
    const int n = 3 * w;
    if constexpr (M == CombineMethod::Mean || M == CombineMethod::MeanStretched || M == CombineMethod::Rms) {
        // The sum of the values, or of their squares.
        constexpr auto term = [](std::uint32_t v) { return T(M == CombineMethod::Rms ? v * v : v); };
        for (int k = 0; k < n; ++k) {
            if constexpr (S == Step::First) a[k] = term(s[k]);
            else if constexpr (S == Step::Second) a[k] = T(term(f[k]) + term(s[k]));
            else a[k] = T(a[k] + term(s[k]));
        }
    } else if constexpr (M == CombineMethod::NoiseLevel) {
        // The first picture adds nothing; every later one its distance from the first.
        for (int k = 0; k < n; ++k) {
            const T distance = T(std::abs(int(f[k]) - int(s[k])));
            if constexpr (S == Step::First) a[k] = 0;
            else if constexpr (S == Step::Second) a[k] = distance;
            else a[k] = T(a[k] + distance);
        }
    } else {
        // The colour of the brightest picture so far: 30 R + 59 G + 11 B is the brightness
        // 0.3 R + 0.59 G + 0.11 B scaled by 100, exactly; a tie keeps the earlier picture.
        for (int k = 0; k < n; k += 3) {
            std::uint32_t r = s[k], g = s[k + 1], b = s[k + 2];
            if constexpr (S != Step::First) {
                const std::uint32_t r0 = S == Step::Second ? f[k] : std::uint32_t(a[k]);
                const std::uint32_t g0 = S == Step::Second ? f[k + 1] : std::uint32_t(a[k + 1]);
                const std::uint32_t b0 = S == Step::Second ? f[k + 2] : std::uint32_t(a[k + 2]);
                if (!(30 * r0 + 59 * g0 + 11 * b0 < 30 * r + 59 * g + 11 * b)) {
                    r = r0;
                    g = g0;
                    b = b0;
                }
            }
            a[k] = T(r);
            a[k + 1] = T(g);
            a[k + 2] = T(b);
        }
    }
}

// The largest of the n sums of a line just added (still in the cache). The unsigned maximum
// needs SSE4.1 or AVX2 to run vectorised: the AVX2 clone is chosen at run time where the
// processor has it.
__attribute__((target_clones("avx2", "default"))) std::uint64_t largestOf(const std::uint16_t* a, int n)
{
    std::uint16_t m = 0;
    for (int k = 0; k < n; ++k) m = std::max(m, a[k]);
    return m;
}

__attribute__((target_clones("avx2", "default"))) std::uint64_t largestOf(const std::uint32_t* a, int n)
{
    std::uint32_t m = 0;
    for (int k = 0; k < n; ++k) m = std::max(m, a[k]);
    return m;
}

__attribute__((target_clones("avx2", "default"))) std::uint64_t largestOf(const std::uint64_t* a, int n)
{
    std::uint64_t m = 0;
    for (int k = 0; k < n; ++k) m = std::max(m, a[k]);
    return m;
}

template <class T>
using LineAdder = void (*)(T*, const uchar*, const uchar*, int);

template <class T, Step S>
LineAdder<T> lineAdder(CombineMethod method)
{
    switch (method) {
    case CombineMethod::Mean: return addLine<T, CombineMethod::Mean, S>;
    case CombineMethod::MeanStretched: return addLine<T, CombineMethod::MeanStretched, S>;
    case CombineMethod::MaximumBrightness: return addLine<T, CombineMethod::MaximumBrightness, S>;
    case CombineMethod::Rms: return addLine<T, CombineMethod::Rms, S>;
    case CombineMethod::NoiseLevel: return addLine<T, CombineMethod::NoiseLevel, S>;
    }
    throw std::invalid_argument("unknown combining method");
}

template <class T>
LineAdder<T> lineAdder(CombineMethod method, Step step)
{
    switch (step) {
    case Step::First: return lineAdder<T, Step::First>(method);
    case Step::Second: return lineAdder<T, Step::Second>(method);
    case Step::Later: return lineAdder<T, Step::Later>(method);
    }
    throw std::invalid_argument("unknown step");
}

// The sums become planes in tiles of kTileLines scan lines × kTileColumns pixels, through a
// buffer that stays in the first-level cache: a band of scan lines is read from left to right,
// and every column receives its run of kTileLines samples (two cache lines) at once. The band's
// scan lines are too many streams for the processor to foresee, so the next tile's sums and
// column runs are fetched ahead explicitly.
constexpr int kTileLines = 64;
constexpr int kTileColumns = 16;

template <class T>
void prefetchRead(const T* p, std::size_t count)
{
    const char* bytes = reinterpret_cast<const char*>(p);
    for (std::size_t o = 0; o < count * sizeof(T); o += 64) __builtin_prefetch(bytes + o, 0);
}

void prefetchWrite(const std::uint16_t* p, int count)
{
    const char* bytes = reinterpret_cast<const char*>(p);
    // A run that does not start on a line boundary reaches into one more line.
    for (std::size_t o = 0; o < count * sizeof(std::uint16_t) + 64; o += 64) __builtin_prefetch(bytes + o, 1);
}

// Plane sample (x + 1, H − i) = value(sum of channel c at pixel (x, i)) for the three planes;
// row 0 of every column is cleared by the band that writes row 1. The planes are first touched
// here, by the threads that fill them.
template <class T, class Value>
void writePlanes(const T* sums, int w, int h, CombinedPlanes& out, Value value)
{
    ImagePlane* planes[] = {&out.red, &out.green, &out.blue};
    const int bands = (h + kTileLines - 1) / kTileLines;
    // Each band of scan lines writes its own plane rows only: the result does not depend on the
    // number of threads.
#pragma omp parallel for schedule(static) if (runParallel(w, h))
    for (int b = 0; b < bands; ++b) {
        const int i0 = b * kTileLines;
        const int lines = std::min(h, i0 + kTileLines) - i0;
        // Scan line i0 + k goes to plane row H − i0 − k: the band's rows run from `bottom` up.
        const int bottom = h - i0 - lines + 1;
        std::uint16_t tile[3][kTileColumns][kTileLines];
        for (int x0 = 0; x0 < w; x0 += kTileColumns) {
            const int columns = std::min(w, x0 + kTileColumns) - x0;
            const int next = x0 + kTileColumns;
            const int nextColumns = std::min(w - next, kTileColumns);
            for (int c = 0; c < 3; ++c)
                for (int x = 0; x < nextColumns; ++x) prefetchWrite((*planes[c])[next + x + 1] + bottom, lines);
            for (int k = 0; k < lines; ++k) {
                const T* a = sums + (std::size_t(i0 + k) * w + x0) * 3;
                if (nextColumns > 0) prefetchRead(a + kTileColumns * 3, std::size_t(nextColumns) * 3);
                const int y = lines - 1 - k;  // position from the band's bottom row
                for (int x = 0; x < columns; ++x, a += 3) {
                    tile[0][x][y] = value(a[0]);
                    tile[1][x][y] = value(a[1]);
                    tile[2][x][y] = value(a[2]);
                }
            }
            for (int c = 0; c < 3; ++c)
                for (int x = 0; x < columns; ++x) {
                    std::uint16_t* column = (*planes[c])[x0 + x + 1] + bottom;
                    if (lines == kTileLines) std::memcpy(column, tile[c][x], sizeof tile[c][x]);
                    else std::copy_n(tile[c][x], lines, column);
                    if (bottom == 1) column[-1] = 0;
                }
        }
    }
}

// Sums up to this value are mapped through a table of every result.
constexpr std::uint64_t kTableLimit = 1u << 20;

// The sample a sum `a` becomes, n pictures combined and M the largest sum.
//
// The sums stay below 65025 · 2³¹ < 2⁴⁷ and are exact in a double. With M below 2³², a × 65535 is
// exact too, and a quotient that is not an integer lies at least 1 / M from one, far more than
// the error of the double division: truncating it gives the integer quotient (for Mean likewise
// with n). Larger sums divide as integers (a × 65535 < 2⁶³).
std::uint16_t sampleOf(CombineMethod method, std::uint64_t a, std::int64_t n, std::uint64_t m)
{
    switch (method) {
    case CombineMethod::Mean: return std::uint16_t(double(a) / double(n));
    case CombineMethod::MeanStretched:
    case CombineMethod::MaximumBrightness:
    case CombineMethod::NoiseLevel:
        if (m == 0) return 0;
        if (m <= std::numeric_limits<std::uint32_t>::max()) return std::uint16_t(double(a) * 65535.0 / double(m));
        return std::uint16_t(a * 65535u / m);
    case CombineMethod::Rms: {
        // Each sum becomes √a / n and the largest of them √M / n (both steps keep the order);
        // then x × 65535 / that, all in double.
        if (m == 0) return 0;
        const double largest = std::sqrt(double(m)) / double(n);
        return std::uint16_t(std::sqrt(double(a)) / double(n) * 65535.0 / largest);
    }
    }
    throw std::invalid_argument("unknown combining method");
}

template <class T>
void makePlanes(CombineMethod method, const T* sums, int w, int h, std::int64_t n, std::uint64_t m, CombinedPlanes& out)
{
    if (m < kTableLimit) {
        // Every sum lies in 0..M: one table entry per value.
        std::vector<std::uint16_t> table(m + 1);
        const auto entries = static_cast<std::int64_t>(table.size());
#pragma omp parallel for schedule(dynamic, parallelRun(entries)) if (worthThreads(entries))
        for (std::int64_t a = 0; a < entries; ++a) table[a] = sampleOf(method, std::uint64_t(a), n, m);
        const std::uint16_t* t = table.data();
        writePlanes(sums, w, h, out, [t](T a) { return t[a]; });
    } else {
        writePlanes(sums, w, h, out, [method, n, m](T a) { return sampleOf(method, a, n, m); });
    }
}

} // namespace

struct ImageCombiner::Sums {
    // The sums in the narrowest of these that holds every sum the announced pictures can reach.
    std::unique_ptr<std::uint16_t[], FreeLargeBuffer> short16;
    std::unique_ptr<std::uint32_t[], FreeLargeBuffer> narrow;
    std::unique_ptr<std::uint64_t[], FreeLargeBuffer> wide;
    // The largest sum of every line after the last picture added.
    std::vector<std::uint64_t> lineLargest;

    template <class F>
    void visit(F&& f) const
    {
        if (short16) f(short16.get());
        else if (narrow) f(narrow.get());
        else f(wide.get());
    }
};

ImageCombiner::ImageCombiner(CombineMethod method, int width, int height, std::int64_t maxPictures)
    : method_(method), width_(width), height_(height), maxPictures_(maxPictures), sums_(std::make_unique<Sums>())
{
    if (width < 1 || height < 1) throw std::invalid_argument("pictures to combine have at least one pixel");
    const std::size_t count = std::size_t(width) * std::size_t(height) * 3;
    if (count / 3 / std::size_t(width) != std::size_t(height)) throw std::bad_alloc();
    // The sums are left unset: the first pictures set every one of them.
    const auto fitsIn = [&](std::uint64_t largest) { return maxPictures <= std::int64_t(largest / largestStep(method)); };
    if (fitsIn(std::numeric_limits<std::uint16_t>::max()))
        sums_->short16 = allocateLargeUninitialized<std::uint16_t>(count);
    else if (fitsIn(std::numeric_limits<std::uint32_t>::max()))
        sums_->narrow = allocateLargeUninitialized<std::uint32_t>(count);
    else
        sums_->wide = allocateLargeUninitialized<std::uint64_t>(count);
    sums_->lineLargest.assign(std::size_t(height), 0);
}

ImageCombiner::~ImageCombiner() = default;

bool ImageCombiner::wideSums() const { return sums_->wide != nullptr; }

void ImageCombiner::add(const QImage& picture, Progress& rows)
{
    if (picture.width() != width_ || picture.height() != height_)
        throw std::invalid_argument("a picture to combine has another size");
    if (count_ >= maxPictures_) throw std::invalid_argument("more pictures to combine than announced");
    LineShareProgress lines(rows, 0, height_ - 1, height_ - 1, height_);
    const QImage rgb = asRgb888(picture);
    if (count_ == 0) {
        // Kept until the second picture arrives; the sums start from both at once.
        first_ = rgb;
        lines.finish();
    } else {
        enter(rgb, count_ == 1 ? 1 : 2, lines);
    }
    ++count_;
}

void ImageCombiner::enter(const QImage& rgb, int step, LineShareProgress& lines)
{
    const int w = width_;
    sums_->visit([&](auto* sums) {
        using T = std::remove_pointer_t<decltype(sums)>;
        const LineAdder<T> enterLine = lineAdder<T>(method_, static_cast<Step>(step));
        forColumnBlocks(
            height_, std::int64_t(3) * w,
            [&](int row) {
                const int i = row - 1;
                T* a = sums + std::size_t(i) * w * 3;
                enterLine(a, rgb.constScanLine(i), first_.constScanLine(i), w);
                sums_->lineLargest[i] = largestOf(a, 3 * w);
            },
            [&](int done) { lines.columnsDone(done); });
    });
}

CombinedPlanes ImageCombiner::result()
{
    CombinedPlanes out;
    for (ImagePlane* plane : {&out.red, &out.green, &out.blue}) {
        // Every sample is written below, with row 0; column 0 holds none and is cleared.
        plane->allocateUninitialized(width_ + 1, height_ + 1);
        preferLargePages(*plane);
        std::fill_n((*plane)[0], height_ + 1, std::uint16_t(0));
    }
    if (count_ == 0) {
        for (ImagePlane* plane : {&out.red, &out.green, &out.blue}) plane->fill(0);
        return out;
    }
    if (count_ == 1) {
        // A single picture has not entered the sums yet.
        NullProgress none;
        LineShareProgress lines(none, 0, height_ - 1, height_ - 1, height_);
        enter(first_, 0, lines);
    }
    const std::uint64_t m = *std::max_element(sums_->lineLargest.begin(), sums_->lineLargest.end());
    sums_->visit([&](const auto* sums) { makePlanes(method_, sums, width_, height_, count_, m, out); });
    return out;
}

} // namespace orv
