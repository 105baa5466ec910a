#include "formats/ppm_codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <string_view>
#include <vector>

#include "core/chunked_io.h"
#include "formats/decode_limits.h"
#include "formats/load_contract.h"
#include "formats/pixel_rows.h"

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
        const char* p = at_;
        std::uint32_t v = 0;
        // Nine digits cannot overflow; a longer number is too large for every limit used here.
        for (unsigned d; p < end_ && (d = static_cast<std::uint8_t>(*p) - unsigned('0')) <= 9 && p - at_ < 9; ++p)
            v = v * 10 + d;
        const bool digitsOnly = p > at_ && (p == end_ || classOf(*p) != kOther);
        if (digitsOnly && v <= limit) {
            value = v;
            at_ = p;
            return true;
        }
        bool number = p > at_;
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

} // namespace

GreyRule::GreyRule(std::uint32_t maxValue) : factor_(255.0L / maxValue), scale_(255.0 / (100.0 * maxValue))
{
    for (std::uint32_t sum = 0; sum < kSums; ++sum) {
        const int grey = offHalf(sum);
        bySum_[sum] = static_cast<std::uint8_t>(std::max(grey, 0));
        if (grey < 0) halves_[sum >> 6] |= std::uint64_t(1) << (sum & 63);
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
        clearPlaneMargins(plane);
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
                storeRows(plane, block, rowBytes, 3, w, h, k0, count,
                          [&grey](const std::uint8_t* p) { return grey.sample8(p[0], p[1], p[2]); });
            else
                storeRows(plane, block, rowBytes, 6, w, h, k0, count, [&grey](const std::uint8_t* p) {
                    return std::uint16_t(grey(p[0] << 8 | p[1], p[2] << 8 | p[3], p[4] << 8 | p[5]) * 257u);
                });
            chunks.skip(bytes);
        }
        progress.setFraction(k0 + count, h);
    }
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
