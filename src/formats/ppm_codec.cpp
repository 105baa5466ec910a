#include "formats/ppm_codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <string_view>
#include <vector>

#include "core/chunked_io.h"
#include "formats/decode_limits.h"
#include "formats/pixel_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORV_GREY_AVX2 1
#include <immintrin.h>
#endif

namespace orv::ppm {

namespace {

// Character classes of the text: white space separates tokens, "#" starts a comment that runs
// to the end of its line.
enum : std::uint8_t { kOther = 0, kSpace = 1, kComment = 2 };

constexpr std::array<std::uint8_t, 256> characterClasses()
{
    std::array<std::uint8_t, 256> classes{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) classes[static_cast<std::uint8_t>(c)] = kSpace;
    classes['#'] = kComment;
    return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = characterClasses();

std::uint8_t classOf(char c) { return kClasses[static_cast<std::uint8_t>(c)]; }

// A token that is not a number, shown as the file has it (at most 20 characters).
QString shownToken(const char* p, const char* end)
{
    const char* stop = p;
    while (stop < end && stop - p < 20 && classOf(*stop) == kOther) ++stop;
    return QString::fromLatin1(p, stop - p);
}

// Unsigned decimal numbers separated by white space and comments, read through a chunk reader.
class NumberReader {
public:
    explicit NumberReader(ChunkReader& in) : in_(in) { view(); }

    // The next number; false with a reason in `why` when the text ends or the next token is not
    // a number up to `limit`.
    Q_NEVER_INLINE bool next(std::uint32_t& value, std::uint32_t limit, QString& why)
    {
        for (;;) {
            if (!topUp()) {
                why = endWhy();
                return false;
            }
            const std::uint8_t c = classOf(*at_);
            if (c == kOther) break;
            ++at_;
            if (c == kComment)
                for (;;) {
                    while (at_ < end_ && *at_ != '\n' && *at_ != '\r') ++at_;
                    if (at_ < end_ || !topUp()) break;
                }
        }
        // Leading zeros carry no value ("0001" is 1): they are passed over, reading on while a run
        // of them reaches the end of the buffer, so that the digits after them are all in view.
        bool zeros = false;
        while (*at_ == '0') {
            ++at_;
            zeros = true;
            if (!topUp()) break;
        }
        const char* p = at_;
        std::uint32_t v = 0;
        // Nine digits cannot overflow; a longer number is too large for every limit used here.
        for (unsigned d; p < end_ && (d = static_cast<std::uint8_t>(*p) - unsigned('0')) <= 9 && p - at_ < 9; ++p)
            v = v * 10 + d;
        const bool digitsOnly = (p > at_ || zeros) && (p == end_ || classOf(*p) != kOther);
        if (digitsOnly && v <= limit) {
            value = v;
            at_ = p;
            return true;
        }
        bool number = p > at_ || zeros;
        for (const char* q = p; q < end_ && classOf(*q) == kOther; ++q) number = number && *q >= '0' && *q <= '9';
        why = number ? QStringLiteral("%1 is larger than %2").arg(shownToken(at_, end_)).arg(limit)
                     : QStringLiteral("\"%1\" is not a number").arg(shownToken(at_, end_));
        return false;
    }

    // The next `n` numbers up to `limit` into `out`; the count read, which is less than `n` when
    // the text ends or a token is not such a number (`why` says which). Away from the end of the
    // buffer, numbers of at most nine digits between plain separators take a fast path that keeps
    // the position in registers; everything else goes through next().
    Q_NEVER_INLINE std::size_t read(std::uint16_t* out, std::size_t n, std::uint32_t limit, QString& why)
    {
        const char* p = at_;
        const char* end = end_;
        std::size_t i = 0;
        while (i < n) {
            if (end - p >= kFastMargin) {
                while (classOf(*p) == kSpace && end - p > kFastMargin / 2) ++p;
                const char* const start = p;
                std::uint32_t v = 0;
                for (unsigned d; (d = static_cast<std::uint8_t>(*p) - unsigned('0')) <= 9 && p - start < 9; ++p)
                    v = v * 10 + d;
                if (p > start && classOf(*p) == kSpace && v <= limit) {
                    out[i++] = static_cast<std::uint16_t>(v);
                    continue;
                }
                p = start;
            }
            at_ = p;
            std::uint32_t v = 0;
            if (!next(v, limit, why)) return i;
            out[i++] = static_cast<std::uint16_t>(v);
            p = at_;
            end = end_;
        }
        at_ = p;
        return i;
    }

    // The first token, up to white space or a comment (at most a buffer long).
    std::string_view word()
    {
        topUp();
        while (at_ < end_ && classOf(*at_) == kSpace) ++at_;
        const char* start = at_;
        while (at_ < end_ && classOf(*at_) == kOther) ++at_;
        return {start, std::size_t(at_ - start)};
    }

    // Hands the position over to the chunk reader, for the binary samples after the header.
    void release() { in_.setPosition(at_); }
    // Bytes of the file used so far.
    qint64 position()
    {
        release();
        return in_.position();
    }

private:
    static constexpr std::ptrdiff_t kFastMargin = 32;

    void view()
    {
        at_ = in_.begin();
        end_ = in_.end();
    }
    // Reads on when fewer than kFastMargin bytes are in view; false when none is left.
    bool topUp()
    {
        if (end_ - at_ < kFastMargin) {
            release();
            in_.want(kFastMargin);
            view();
        }
        return at_ < end_;
    }
    QString endWhy() const { return in_.failed() ? in_.error() : QStringLiteral("The file ends early"); }

    ChunkReader& in_;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
};

DecodeResult refused(QString why, QStringList infoRows = {})
{
    DecodeResult result;
    result.error = std::move(why);
    result.image.infoRows = std::move(infoRows);
    return result;
}

// Fills the rows k0 .. k0 + count − 1 (file rows from the top, 0-based) of `plane` from rows of
// pixels of `pixelBytes` bytes at `rows`, `stride` bytes apart: grey(p) gives the value of the
// pixel at p.
template <class Grey>
void storeRows(ImagePlane& plane, const std::uint8_t* rows, std::size_t stride, int pixelBytes, std::int32_t width,
               std::int32_t height, std::int32_t k0, int count, Grey grey)
{
    const std::array<ImagePlane*, 1> planes = {&plane};
    pixelRowsToPlanes<1>(planes, rows, stride, pixelBytes, width, count, 1, 1, height - k0, -1,
                         [&](const std::uint8_t* p) { return std::array<std::uint16_t, 1>{grey(p)}; });
}

// ---- Grey values of 8-bit rows --------------------------------------------------------------

// The grey values of a group of columns over a slice of rows are kept as tiles of 8 columns, row
// by row, small enough for the first-level cache, and then turned into the columns.
constexpr int kGroupColumns = 64;
constexpr int kSliceRows = 256;

// Where the grey value of pixel j (0-based in the group) of row r goes in the tiles.
std::size_t tileIndex(int j, int r) { return (std::size_t(j / 8) * kSliceRows + std::size_t(r)) * 8 + j % 8; }

// The tiles of `columns` pixels from pixel j0 of `count` rows, one pixel at a time.
void greyTilesOneByOne(const GreyRule& grey, const std::uint8_t* rows, std::size_t stride, int count,
                       std::int32_t j0, int columns, std::uint16_t* tiles)
{
    for (int r = 0; r < count; ++r) {
        const std::uint8_t* p = rows + std::size_t(r) * stride + std::size_t(j0) * 3;
        for (int j = 0; j < columns; ++j, p += 3) tiles[tileIndex(j, r)] = grey.sample8(p[0], p[1], p[2]);
    }
}

// How the grey value of a sum s = 30 r + 59 g + 11 b (at most 100 × 255) is worked out 16 pixels
// at a time for a maximum value m ≤ 255. The exact value is 51 s / (20 m); rounded, it is
// ⌊n / d⌋ with n = 51 s + 10 m and d = 20 m, and a value on a half is one where d divides n,
// which GreyRule settles in extended precision.
struct GreyDivision {
    // For m a multiple of 51, n / d = t / e with t = s + 10 m / 51 and e = 20 m / 51, all in 16
    // bits, and ⌊t / e⌋ = ((t >> 2) × magic) >> (16 + shift) (4 divides e), checked here for
    // every sum.
    bool in16Bits = false;
    std::uint16_t offset = 0, divisor = 0, magic = 0, shift = 0;

    explicit GreyDivision(std::uint32_t m)
    {
        if (m == 0 || m > 255 || m % 51 != 0) return;
        offset = std::uint16_t(10 * m / 51);
        divisor = std::uint16_t(20 * m / 51);
        const std::uint32_t quarter = divisor / 4u;
        for (std::uint32_t s = 0; s <= 3 && !in16Bits; ++s) {
            const std::uint32_t trial = ((std::uint32_t(1) << (16 + s)) + quarter - 1) / quarter;
            if (trial > 0xFFFF) break;
            bool exact = true;
            for (std::uint32_t sum = 0; sum <= 100 * 255 && exact; ++sum) {
                const std::uint32_t t = sum + offset;
                exact = (((t >> 2) * trial) >> (16 + s)) == t / divisor;
            }
            if (exact) {
                in16Bits = true;
                magic = std::uint16_t(trial);
                shift = std::uint16_t(s);
            }
        }
    }
};

#if ORV_GREY_AVX2

// The constants of GreyDivision in vector lanes.
struct GreyLanes {
    __m256i weightsRedGreen, weightBlue, top, times257;
    // 16-bit division.
    __m256i offset16, divisor16, magic16;
    __m128i shift16;
    // Otherwise: n = 51 s + 10 m and d = 20 m in 32-bit lanes, with a single-precision estimate
    // of n / d.
    __m256i k51, half, divisor, one, divisorLess1, top32;
    __m256 reciprocal;
};

__attribute__((target("avx2"))) GreyLanes greyLanes(std::uint32_t m, const GreyDivision& division)
{
    GreyLanes k;
    k.weightsRedGreen = _mm256_set1_epi16(std::int16_t(30 | 59 << 8));
    k.weightBlue = _mm256_set1_epi16(11);
    k.top = _mm256_set1_epi16(255);
    k.times257 = _mm256_set1_epi16(257);
    k.offset16 = _mm256_set1_epi16(std::int16_t(division.offset));
    k.divisor16 = _mm256_set1_epi16(std::int16_t(division.divisor));
    k.magic16 = _mm256_set1_epi16(std::int16_t(division.magic));
    k.shift16 = _mm_cvtsi32_si128(division.shift);
    k.k51 = _mm256_set1_epi32(51);
    k.half = _mm256_set1_epi32(std::int32_t(10 * m));
    k.divisor = _mm256_set1_epi32(std::int32_t(20 * m));
    k.one = _mm256_set1_epi32(1);
    k.divisorLess1 = _mm256_set1_epi32(std::int32_t(20 * m - 1));
    k.top32 = _mm256_set1_epi32(255);
    k.reciprocal = _mm256_set1_ps(1.0f / float(20 * m));
    return k;
}

// The rounded grey values of 8 sums in 32-bit lanes, and the lanes that need the scalar rule:
// the estimate q of ⌊n / d⌋ is confirmed by the exact remainder n − q d. A remainder of 0 is a
// value on a half; one outside 0..d − 1 an estimate that missed.
__attribute__((target("avx2"))) inline __m256i roundedGrey8(__m128i sums, const GreyLanes& k, __m256i& marked)
{
    const __m256i n = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_cvtepu16_epi32(sums), k.k51), k.half);
    const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(n), k.reciprocal));
    const __m256i remainder = _mm256_sub_epi32(n, _mm256_mullo_epi32(q, k.divisor));
    marked = _mm256_or_si256(_mm256_cmpgt_epi32(k.one, remainder), _mm256_cmpgt_epi32(remainder, k.divisorLess1));
    return _mm256_min_epi32(q, k.top32);
}

// The grey values × 257 of the 16 pixels (48 bytes) at p, and a mask with two bits per pixel
// set where the value must come from GreyRule::sample8 instead.
template <bool In16Bits>
__attribute__((target("avx2"))) inline unsigned grey16(const std::uint8_t* p, const GreyLanes& k, __m256i& values)
{
    // Each 128-bit lane takes 8 pixels (24 bytes): the lower lane pixels 0..7, the upper 8..15.
    const __m256i a = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24)), 1);
    const __m256i b = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), 1);
    // Red and green of each pixel as a byte pair, and blue with a zero byte: pixels 0..4 from a
    // (bytes 0..14 of the lane's 24), pixels 5..7 from b (bytes 15..23, at 7..15 of b).
    const __m256i redGreenA = _mm256_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1, 0, 1, 3, 4, 6,
                                               7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1);
    const __m256i redGreenB = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, 8, 10, 11, 13, 14, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1, 7, 8, 10, 11, 13, 14);
    const __m256i blueA = _mm256_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1, 2, -1, 5, -1, 8,
                                           -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1);
    const __m256i blueB = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1, -1, -1, -1,
                                           -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1);
    const __m256i redGreen = _mm256_or_si256(_mm256_shuffle_epi8(a, redGreenA), _mm256_shuffle_epi8(b, redGreenB));
    const __m256i blue = _mm256_or_si256(_mm256_shuffle_epi8(a, blueA), _mm256_shuffle_epi8(b, blueB));
    // s ≤ 100 × 255 fits a signed 16-bit lane.
    const __m256i sums =
        _mm256_add_epi16(_mm256_maddubs_epi16(redGreen, k.weightsRedGreen), _mm256_maddubs_epi16(blue, k.weightBlue));
    if constexpr (In16Bits) {
        const __m256i t = _mm256_add_epi16(sums, k.offset16);
        __m256i q = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_srli_epi16(t, 2), k.magic16), k.shift16);
        const __m256i marked = _mm256_cmpeq_epi16(_mm256_sub_epi16(t, _mm256_mullo_epi16(q, k.divisor16)),
                                                  _mm256_setzero_si256());
        q = _mm256_min_epu16(q, k.top);
        values = _mm256_mullo_epi16(q, k.times257);
        return static_cast<unsigned>(_mm256_movemask_epi8(marked));
    } else {
        __m256i marked0, marked1;
        const __m256i q0 = roundedGrey8(_mm256_castsi256_si128(sums), k, marked0);
        const __m256i q1 = roundedGrey8(_mm256_extracti128_si256(sums, 1), k, marked1);
        values = _mm256_mullo_epi16(_mm256_permute4x64_epi64(_mm256_packus_epi32(q0, q1), 0xD8), k.times257);
        const __m256i marked = _mm256_permute4x64_epi64(_mm256_packs_epi32(marked0, marked1), 0xD8);
        return static_cast<unsigned>(_mm256_movemask_epi8(marked));
    }
}

// greyTilesOneByOne for m ≤ 255, 16 pixels at a time. The bytes of the next group of each row
// are fetched ahead; marked pixels are settled by GreyRule::sample8 after the rows.
template <bool In16Bits>
__attribute__((target("avx2"))) void greyTilesAvx2(const GreyRule& grey, const GreyLanes& k, const std::uint8_t* rows,
                                                   std::size_t stride, int count, std::int32_t j0, int columns,
                                                   std::uint16_t* tiles, bool fetchAhead)
{
    // Per row, one mask for each 16 pixels, at a place of its own so that no store waits for
    // the masks before it.
    constexpr int kVectors = kGroupColumns / 16;
    std::array<unsigned, std::size_t(kSliceRows) * kVectors> masks;
    const int whole = columns & ~15;
    for (int r = 0; r < count; ++r) {
        const std::uint8_t* row = rows + std::size_t(r) * stride + std::size_t(j0) * 3;
        if (fetchAhead)
            for (int b = 0; b < kGroupColumns * 3 + 64; b += 64)
                _mm_prefetch(reinterpret_cast<const char*>(row + columns * 3 + b), _MM_HINT_T0);
        for (int j = 0; j < whole; j += 16) {
            __m256i values;
            masks[std::size_t(r) * kVectors + j / 16] = grey16<In16Bits>(row + j * 3, k, values);
            std::uint16_t* at = tiles + tileIndex(j, r);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(values));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + kSliceRows * 8), _mm256_extracti128_si256(values, 1));
        }
        for (int j = whole; j < columns; ++j) {
            const std::uint8_t* p = row + j * 3;
            tiles[tileIndex(j, r)] = grey.sample8(p[0], p[1], p[2]);
        }
    }
    for (int r = 0; r < count; ++r)
        for (int v = 0; v < whole / 16; ++v)
            for (unsigned mask = masks[std::size_t(r) * kVectors + v]; mask != 0; mask &= mask - 1, mask &= mask - 1) {
                const int j = v * 16 + __builtin_ctz(mask) / 2;
                const std::uint8_t* p = rows + std::size_t(r) * stride + std::size_t(j0 + j) * 3;
                tiles[tileIndex(j, r)] = grey.sample8(p[0], p[1], p[2]);
            }
}

bool hasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

#endif

} // namespace

GreyRule::GreyRule(std::uint32_t maxValue)
    : maxValue_(maxValue), factor_(255.0L / maxValue), scale_(255.0 / (100.0 * maxValue))
{
    for (std::uint32_t sum = 0; sum < kSums; ++sum) {
        const int grey = offHalf(sum);
        bySum_[sum] = static_cast<std::uint8_t>(std::max(grey, 0));
        if (grey < 0) halves_[sum >> 6] |= std::uint64_t(1) << (sum & 63);
    }
}

void greyRowsToPlane(ImagePlane& plane, const std::uint8_t* rows, std::size_t stride, std::int32_t width,
                     std::int32_t height, std::int32_t k0, int count, const GreyRule& grey)
{
#if ORV_GREY_AVX2
    const bool avx2 = grey.maxValue() <= 255 && hasAvx2();
    const GreyDivision division(avx2 ? grey.maxValue() : 0);
    const GreyLanes lanes = avx2 ? greyLanes(grey.maxValue(), division) : GreyLanes{};
#endif
    const std::int32_t groups = (width + kGroupColumns - 1) / kGroupColumns;
    // Each group of columns writes its own columns only, so the threads share the groups freely.
#pragma omp parallel num_threads(pixelRowThreads()) if (runParallel(width, count))
    {
        std::vector<std::uint16_t> tiles(std::size_t(kGroupColumns) * kSliceRows);
#pragma omp for schedule(dynamic, 2)
        for (std::int32_t g = 0; g < groups; ++g) {
            const std::int32_t j0 = g * kGroupColumns;
            const int columns = std::min<std::int32_t>(kGroupColumns, width - j0);
            const bool ahead = j0 + columns < width;
            for (int r0 = 0; r0 < count; r0 += kSliceRows) {
                const int n = std::min(kSliceRows, count - r0);
                const std::uint8_t* slice = rows + std::size_t(r0) * stride;
                const std::int32_t yTop = height - k0 - r0;  // the y of the slice's first row
#if ORV_GREY_AVX2
                if (avx2 && division.in16Bits)
                    greyTilesAvx2<true>(grey, lanes, slice, stride, n, j0, columns, tiles.data(), ahead);
                else if (avx2)
                    greyTilesAvx2<false>(grey, lanes, slice, stride, n, j0, columns, tiles.data(), ahead);
                else
#endif
                    greyTilesOneByOne(grey, slice, stride, n, j0, columns, tiles.data());
                for (int t = 0; t < columns; t += 8) {
                    const std::uint16_t* tile = tiles.data() + tileIndex(t, 0);
                    if (t + 8 <= columns) {
                        std::array<std::uint16_t*, 8> targets;
                        for (int i = 0; i < 8; ++i) targets[i] = plane[j0 + t + i + 1] + yTop;
                        tileRowsToColumns(tile, n, targets, -1);
                    } else {
                        for (int i = 0; t + i < columns; ++i)
                            for (int r = 0; r < n; ++r) plane[j0 + t + i + 1][yTop - r] = tile[std::size_t(r) * 8 + i];
                    }
                }
            }
        }
    }
}

DecodeResult decode(QIODevice& in, Progress& progress)
{
    ChunkReader chunks(in);
    NumberReader reader(chunks);
    const std::string_view magic = reader.word();
    const bool plain = magic == "P3";
    if (!plain && magic != "P6")
        return refused(QStringLiteral("The file is not a P3 or P6 portable pixmap (it starts with \"%1\")")
                           .arg(QString::fromLatin1(magic.data(), qsizetype(std::min<std::size_t>(magic.size(), 20)))));
    std::uint32_t width = 0, height = 0, maxValue = 0;
    QString why;
    if (!reader.next(width, kMaxImageSide, why) || !reader.next(height, kMaxImageSide, why))
        return refused(QStringLiteral("The header holds no valid image size: %1").arg(why));
    if (const QString bad = imageSizeError(width, height); !bad.isEmpty()) return refused(bad);
    if (!reader.next(maxValue, 65535, why)) return refused(QStringLiteral("The header holds no valid maximum value: %1").arg(why));
    if (maxValue == 0) return refused(QStringLiteral("The maximum value is 0"));

    const QString type = plain ? QStringLiteral("P3") : QStringLiteral("P6");
    QStringList rows = formats::sizeInfoRows(std::int32_t(width), std::int32_t(height));
    rows << QStringLiteral("%1 FILE TYPE     %1 pix.").arg(type);
    const std::int32_t w = std::int32_t(width);
    const std::int32_t h = std::int32_t(height);
    const std::int64_t samples = std::int64_t(w) * h * 3;

    // Check the length first: a plain sample takes at least a digit and a separator, a binary
    // one one or two bytes.
    const int sampleBytes = maxValue > 255 ? 2 : 1;
    if (plain) {
        if (in.size() - reader.position() < 2 * samples)
            return refused(QStringLiteral("The file is too short for %1 × %2 pixels").arg(w).arg(h), rows);
    } else {
        reader.release();
        if (!chunks.want(1) || classOf(*chunks.begin()) != kSpace)
            return refused(chunks.failed() ? chunks.error() : QStringLiteral("No white space follows the maximum value"),
                           rows);
        chunks.skip(1);
        const std::int64_t needed = samples * sampleBytes;
        const std::int64_t rest = in.size() - chunks.position();
        if (rest < needed)
            return refused(QStringLiteral("The file ends before its pixel data: %1 bytes of %2").arg(rest).arg(needed),
                           rows);
    }

    DecodeResult result;
    DecodedImage& image = result.image;
    image.infoRows = rows;
    ImagePlane& plane = image.planes[0];
    try {
        plane.allocateUninitialized(w + 1, h + 1);
    } catch (const std::bad_alloc&) {
        return refused(notEnoughMemoryText(w, h), rows);
    }

    const GreyRule grey(maxValue);
    const std::size_t rowSamples = std::size_t(w) * 3;
    const std::size_t rowBytes = rowSamples * (plain ? 2 : sampleBytes);
    const int blockRows = pixelRowsPerBlock(std::int64_t(rowBytes), kReadBlockBytes);
    std::vector<std::uint16_t> parsed(plain ? rowSamples * std::size_t(std::min(blockRows, h)) : 0);
    progress.reset();
    for (std::int32_t k0 = 0; k0 < h; k0 += blockRows) {
        const int count = std::min<std::int32_t>(blockRows, h - k0);
        if (plain) {
            const std::size_t n = rowSamples * std::size_t(count);
            if (const std::size_t got = reader.read(parsed.data(), n, 65535, why); got < n) {
                const std::int64_t index = std::int64_t(k0) * std::int64_t(rowSamples) + std::int64_t(got);
                return refused(QStringLiteral("Sample %1 of %2: %3").arg(index + 1).arg(samples).arg(why), rows);
            }
            storeRows(plane, reinterpret_cast<const std::uint8_t*>(parsed.data()), rowBytes, 6, w, h, k0, count,
                      [&grey](const std::uint8_t* bytes) {
                          const auto* p = reinterpret_cast<const std::uint16_t*>(bytes);
                          if ((p[0] | p[1] | p[2]) <= 255)
                              return grey.sample8(std::uint8_t(p[0]), std::uint8_t(p[1]), std::uint8_t(p[2]));
                          return std::uint16_t(grey(p[0], p[1], p[2]) * 257u);
                      });
        } else {
            const std::size_t bytes = rowBytes * std::size_t(count);
            if (!chunks.want(bytes))
                return refused(chunks.failed() ? chunks.error() : QStringLiteral("The file ends before its pixel data"),
                               rows);
            const auto* block = reinterpret_cast<const std::uint8_t*>(chunks.begin());
            if (sampleBytes == 1)
                greyRowsToPlane(plane, block, rowBytes, w, h, k0, count, grey);
            else
                storeRows(plane, block, rowBytes, 6, w, h, k0, count, [&grey](const std::uint8_t* p) {
                    return std::uint16_t(grey(p[0] << 8 | p[1], p[2] << 8 | p[3], p[4] << 8 | p[5]) * 257u);
                });
            chunks.skip(bytes);
        }
        progress.setFraction(k0 + count, h);
    }
    // Last, so that the pages of the plane are first touched (and supplied by the system) by the
    // threads that fill them.
    clearPlaneMargins(plane);
    image.width = w;
    image.height = h;
    image.channels = 1;
    image.bitsPerSample = maxValue > 255 ? 16 : 8;
    result.ok = true;
    return result;
}

FileResult encode(QIODevice& out, const ImagePlane& plane, std::int32_t width, std::int32_t height,
                  const std::uint8_t* table, Progress& progress)
{
    if (width < 1 || height < 1) return FileResult::failure(QStringLiteral("There is no image to write"));
    if (plane.columns() <= width || plane.rows() <= height)
        return FileResult::failure(QStringLiteral("The plane is smaller than the image"));

    // Each grey value as a pixel's line, "v v v" CR LF, padded to 16 bytes for fixed-size copies.
    struct PixelText {
        char text[16];
        int length;
    };
    static const std::array<PixelText, 256> texts = [] {
        std::array<PixelText, 256> t{};
        for (int v = 0; v < 256; ++v) {
            char* o = t[v].text;
            for (int i = 0; i < 3; ++i) {
                o = std::to_chars(o, t[v].text + 16, v).ptr;
                *o++ = i < 2 ? ' ' : '\r';
            }
            *o++ = '\n';
            t[v].length = int(o - t[v].text);
        }
        return t;
    }();

    ChunkWriter writer(out);
    writer.append(QByteArray("P3\r\n") + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\r\n255\r\n");
    const int blockRows = pixelRowsPerBlock(width, kWriteBlockBytes);
    std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(std::min(blockRows, height)));
    const std::array<const ImagePlane*, 1> planes = {&plane};
    bool first = true;
    progress.reset();
    for (std::int32_t k0 = 0; k0 < height && writer.ok(); k0 += blockRows) {
        const int count = std::min<std::int32_t>(blockRows, height - k0);
        planesToPixelRows<1>(planes, table, width, height - k0, -1, count, grey.data(), std::size_t(width));
        const std::uint8_t* g = grey.data();
        const std::uint8_t* const stop = g + std::size_t(width) * count;
        if (first) {
            // The first pixel ends with a blank: the second one follows on its line.
            const PixelText& t = texts[*g++];
            char* o = writer.room(16);
            std::memcpy(o, t.text, 16);
            o[t.length - 2] = ' ';
            writer.advance(o + t.length - 1);
            first = false;
        }
        for (; g < stop; ++g) {
            const PixelText& t = texts[*g];
            char* o = writer.room(16);
            std::memcpy(o, t.text, 16);
            writer.advance(o + t.length);
        }
        progress.setFraction(k0 + count, height);
    }
    writer.flush();
    return writer.ok() ? FileResult::success() : FileResult::failure(writer.error());
}

} // namespace orv::ppm
