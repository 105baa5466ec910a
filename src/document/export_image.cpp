#include "document/export_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <omp.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/parallel.h"
#include "formats/decode_limits.h"

namespace orv {

namespace {

// The planes are stored column by column, the picture row by row. Both conversions work on
// strips of kStrip picture columns (one 64-byte line of a picture row) and runs of kRun rows down
// those columns. A run's plane columns are read (or written) whole, in memory order, through a
// buffer of the thread's own that holds the strip column by column; the buffer and the picture's
// rows meet in 4 × 4 transposes of 32-bit pixels.
constexpr int kStrip = 16;
constexpr int kRun = 2048;
// The buffer's columns lie kLead pixels apart, so that they do not share cache sets.
constexpr int kLead = kRun + 16;
// Picture columns per progress step of the export by columns (print), at least.
constexpr int kColumnBand = 64;

// Bands of columns of the export by columns: at most about this many (each is one parallel
// loop), and at least kColumnBand columns wide.
constexpr int kMostBands = 8;

// Picture columns per band of the export by columns.
int columnBand(std::int32_t width)
{
    const int share = (width + kMostBands - 1) / kMostBands;
    return std::max(kColumnBand, (share + kStrip - 1) / kStrip * kStrip);
}

bool worthThreads(std::int64_t width, std::int64_t height) { return orv::worthThreads(width * height); }

// A strip's pixels, one column after the other.
struct alignas(64) StripBuffer {
    std::uint32_t pixels[kStrip * kLead];
    std::uint32_t* column(int k) { return pixels + k * kLead; }
};

// One strip buffer for each thread that may work at once.
class StripBuffers {
public:
    explicit StripBuffers(bool parallel) : buffers_(parallel ? std::size_t(std::max(1, omp_get_max_threads())) : 1) {}
    StripBuffer& mine() { return buffers_[std::size_t(omp_get_thread_num())]; }
    bool parallel() const { return buffers_.size() > 1; }

private:
    std::vector<StripBuffer> buffers_;
};

// Runs body(item, buffer) for items 0..count − 1, on all threads when the buffers allow; every
// item writes pixels of its own only, so the result does not depend on the number of threads.
template <class Body>
void forItems(int count, StripBuffers& buffers, Body body)
{
#pragma omp parallel for schedule(dynamic, 1) if (buffers.parallel() && count > 1)
    for (int item = 0; item < count; ++item) body(item, buffers.mine());
}

#if defined(__SSE2__)
// Four rows of four pixels in, the four columns out: out[i] holds pixel i of a, b, c and d.
inline void transpose4(__m128i a, __m128i b, __m128i c, __m128i d, __m128i out[4])
{
    const __m128i ab0 = _mm_unpacklo_epi32(a, b), cd0 = _mm_unpacklo_epi32(c, d);
    const __m128i ab1 = _mm_unpackhi_epi32(a, b), cd1 = _mm_unpackhi_epi32(c, d);
    out[0] = _mm_unpacklo_epi64(ab0, cd0);
    out[1] = _mm_unpackhi_epi64(ab0, cd0);
    out[2] = _mm_unpacklo_epi64(ab1, cd1);
    out[3] = _mm_unpackhi_epi64(ab1, cd1);
}
#endif

// Picture columns c0 .. c0 + n − 1 (n ≤ kStrip) of picture rows r0 .. r1 − 1 (at most kRun).
// Complete strips of a picture whose rows start on 16-byte boundaries are written with
// streaming stores: the picture is not read back soon, and lines written whole need no read
// from memory first.
template <bool Grey>
void exportRun(const PictureSource& p, const std::uint8_t* t, int c0, int n, int r0, int r1, uchar* bits,
               qsizetype stride, StripBuffer& buffer)
{
    const int m = r1 - r0;
    // Picture row r shows image row y = height − r: buffer entry j is image row yLow + j, picture
    // row r1 − 1 − j.
    const std::int32_t yLow = p.height - r1 + 1;
    for (int k = 0; k < n; ++k) {
        const std::uint16_t* red = (*p.planes[0])[c0 + k + 1] + yLow;
        std::uint32_t* to = buffer.column(k);
        if constexpr (Grey) {
            for (int j = 0; j < m; ++j) to[j] = 0xFF000000u | 0x010101u * t[red[j]];
        } else {
            const std::uint16_t* green = (*p.planes[1])[c0 + k + 1] + yLow;
            const std::uint16_t* blue = (*p.planes[2])[c0 + k + 1] + yLow;
            for (int j = 0; j < m; ++j)
                to[j] = 0xFF000000u | std::uint32_t(t[red[j]]) << 16 | std::uint32_t(t[green[j]]) << 8 | t[blue[j]];
        }
    }
    uchar* const first = bits + qsizetype(r0) * stride + 4 * qsizetype(c0);
    int i = 0;
#if defined(__SSE2__)
    if (n == kStrip && (reinterpret_cast<std::uintptr_t>(bits) & 15) == 0 && (stride & 15) == 0) {
        for (; i + 4 <= m; i += 4) {
            // Picture rows r0 + i .. r0 + i + 3 are buffer entries jb + 3 .. jb.
            const int jb = m - 4 - i;
            uchar* const row = first + qsizetype(i) * stride;
            for (int k = 0; k < kStrip; k += 4) {
                __m128i rows[4];
                transpose4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer.column(k) + jb)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer.column(k + 1) + jb)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer.column(k + 2) + jb)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer.column(k + 3) + jb)), rows);
                for (int e = 0; e < 4; ++e)
                    _mm_stream_si128(reinterpret_cast<__m128i*>(row + qsizetype(3 - e) * stride + 4 * k), rows[e]);
            }
        }
        _mm_sfence();
    }
#endif
    for (; i < m; ++i) {
        auto* row = reinterpret_cast<std::uint32_t*>(first + qsizetype(i) * stride);
        for (int k = 0; k < n; ++k) row[k] = buffer.column(k)[m - 1 - i];
    }
}

template <bool Grey>
void renderExport(const PictureSource& p, ExportOrder order, Progress& progress, QImage& picture)
{
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    const std::uint8_t* const t = p.table->data();
    const int w = p.width, h = p.height;
    StripBuffers buffers(worthThreads(w, h));
    const int strips = (w + kStrip - 1) / kStrip;
    const int runs = (h + kRun - 1) / kRun;
    auto run = [&](int strip, int r0, StripBuffer& buffer) {
        const int c0 = strip * kStrip;
        exportRun<Grey>(p, t, c0, std::min(kStrip, w - c0), r0, std::min(h, r0 + kRun), bits, stride, buffer);
    };
    if (order == ExportOrder::Rows) {
        // A band of rows at a time, its strips side by side.
        for (int r0 = 0; r0 < h; r0 += kRun) {
            forItems(strips, buffers, [&](int strip, StripBuffer& buffer) { run(strip, r0, buffer); });
            progress.setFraction(std::min(h, r0 + kRun), h);
        }
    } else {
        // A band of columns at a time, its strips and runs side by side.
        const int stripsPerBand = columnBand(w) / kStrip;
        for (int s0 = 0; s0 < strips; s0 += stripsPerBand) {
            const int s1 = std::min(strips, s0 + stripsPerBand);
            forItems((s1 - s0) * runs, buffers,
                     [&](int item, StripBuffer& buffer) { run(s0 + item / runs, (item % runs) * kRun, buffer); });
            progress.setFraction(std::min(w, s1 * kStrip), w);
        }
    }
}

// A picture whose rows start on 64-byte boundaries, so that every strip of a row is one aligned
// line.
QImage alignedPicture(std::int32_t width, std::int32_t height)
{
    const std::size_t stride = (std::size_t(width) * 4 + 63) / 64 * 64;
    const std::size_t bytes = stride * std::size_t(height);
    void* data = std::aligned_alloc(64, bytes);
    if (!data) throw std::bad_alloc();
    QImage picture(static_cast<uchar*>(data), width, height, qsizetype(stride), QImage::Format_RGB32,
                   [](void* p) { std::free(p); }, data);
    if (picture.isNull()) {
        std::free(data);
        throw std::bad_alloc();
    }
    return picture;
}

// Plane columns x0 .. x0 + n − 1 (n ≤ kStrip) and rows y0 .. y0 + m − 1 (m ≤ kRun) from the
// picture, whose row height − y holds plane row y.
void importRun(const uchar* bits, qsizetype stride, std::int32_t height, std::int32_t x0, int n, std::int32_t y0,
               int m, std::array<ImagePlane, 3>& planes, StripBuffer& buffer)
{
    auto pictureRow = [&](int j) {
        return reinterpret_cast<const std::uint32_t*>(bits + qsizetype(height - (y0 + j)) * stride) + (x0 - 1);
    };
    int j = 0;
#if defined(__SSE2__)
    if (n == kStrip) {
        for (; j + 4 <= m; j += 4) {
            const std::uint32_t* in[4] = {pictureRow(j), pictureRow(j + 1), pictureRow(j + 2), pictureRow(j + 3)};
            // The same rows' next strip is converted soon after: ask for it now.
            for (const std::uint32_t* row : in) __builtin_prefetch(row + kStrip);
            for (int k = 0; k < kStrip; k += 4) {
                __m128i columns[4];
                transpose4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in[0] + k)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[1] + k)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[2] + k)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[3] + k)), columns);
                for (int e = 0; e < 4; ++e)
                    _mm_store_si128(reinterpret_cast<__m128i*>(buffer.column(k + e) + j), columns[e]);
            }
        }
    }
#endif
    for (; j < m; ++j) {
        const std::uint32_t* in = pictureRow(j);
        for (int k = 0; k < n; ++k) buffer.column(k)[j] = in[k];
    }
    for (int k = 0; k < n; ++k) {
        const std::uint32_t* __restrict from = buffer.column(k);
        std::uint16_t* __restrict red = planes[0][x0 + k] + y0;
        std::uint16_t* __restrict green = planes[1][x0 + k] + y0;
        std::uint16_t* __restrict blue = planes[2][x0 + k] + y0;
        for (int i = 0; i < m; ++i) {
            const std::uint32_t v = from[i];
            red[i] = std::uint16_t(((v >> 16) & 0xFF) * 257);
            green[i] = std::uint16_t(((v >> 8) & 0xFF) * 257);
            blue[i] = std::uint16_t((v & 0xFF) * 257);
        }
    }
}

} // namespace

QImage renderExportImage(const PictureSource& source, ExportOrder order, Progress& progress)
{
    QImage picture = alignedPicture(source.width, source.height);
    if (source.planes[1])
        renderExport<false>(source, order, progress, picture);
    else
        renderExport<true>(source, order, progress, picture);
    return picture;
}

DecodeResult planesFromPicture(const QImage& picture, Progress& progress)
{
    DecodeResult result;
    const std::int32_t w = picture.width();
    const std::int32_t h = picture.height();
    result.error = imageSizeError(w, h);
    if (!result.error.isEmpty()) return result;
    try {
        // 32-bit pixels with straight (not premultiplied) colours: a premultiplied picture would
        // lose the colour of every transparent pixel.
        const bool direct = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
        const QImage source = direct ? picture : picture.convertToFormat(QImage::Format_ARGB32);
        if (source.isNull()) throw std::bad_alloc();
        DecodedImage& image = result.image;
        for (ImagePlane& plane : image.planes) {
            plane.allocateUninitialized(w + 1, h + 1);
            // Index 0 of both levels holds no sample: zero, as a fresh plane has it.
            std::fill_n(plane[0], h + 1, std::uint16_t(0));
            for (std::int32_t x = 1; x <= w; ++x) plane[x][0] = 0;
        }
        const uchar* const bits = source.constBits();
        const qsizetype stride = source.bytesPerLine();
        // A band of rows at a time (the progress), its strips side by side.
        const int strips = (w + kStrip - 1) / kStrip;
        StripBuffers buffers(worthThreads(w, h));
        for (std::int32_t y0 = 1; y0 <= h; y0 += kRun) {
            const int m = std::min(kRun, h - y0 + 1);
            forItems(strips, buffers, [&](int strip, StripBuffer& buffer) {
                const std::int32_t x0 = strip * kStrip + 1;
                importRun(bits, stride, h, x0, std::min(kStrip, w - x0 + 1), y0, m, image.planes, buffer);
            });
            progress.setFraction(y0 - 1 + m, h);
        }
        image.width = w;
        image.height = h;
        image.channels = 3;
        image.bitsPerSample = 8;
        image.infoRows = formats::sizeInfoRows(w, h);
        result.ok = true;
        result.error.clear();
    } catch (const std::bad_alloc&) {
        result = DecodeResult();
        result.error = notEnoughMemoryText(w, h);
    }
    return result;
}

} // namespace orv
