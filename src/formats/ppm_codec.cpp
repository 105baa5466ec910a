#include "formats/ppm_codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <string_view>
#include <vector>

#include "core/chunk_writer.h"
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

// Unsigned decimal numbers separated by white space and comments.
class NumberReader {
public:
    NumberReader(const char* begin, const char* end) : at_(begin), end_(end) {}

    // The next number; false with a reason in `why` when the text ends or the next token is not
    // a number up to `limit`.
    bool next(std::uint32_t& value, std::uint32_t limit, QString& why)
    {
        while (at_ < end_) {
            const std::uint8_t c = classOf(*at_);
            if (c == kSpace) {
                ++at_;
            } else if (c == kComment) {
                while (at_ < end_ && *at_ != '\n' && *at_ != '\r') ++at_;
            } else {
                break;
            }
        }
        if (at_ == end_) {
            why = QStringLiteral("The file ends early");
            return false;
        }
        const auto [stop, error] = std::from_chars(at_, end_, value);
        if (error == std::errc() && (stop == end_ || classOf(*stop) != kOther) && value <= limit) {
            at_ = stop;
            return true;
        }
        why = error == std::errc::invalid_argument || (stop < end_ && classOf(*stop) == kOther)
                  ? QStringLiteral("\"%1\" is not a number").arg(shownToken(at_, end_))
                  : QStringLiteral("%1 is larger than %2").arg(shownToken(at_, end_)).arg(limit);
        return false;
    }

    // The first token, up to white space or a comment.
    std::string_view word()
    {
        while (at_ < end_ && classOf(*at_) == kSpace) ++at_;
        const char* start = at_;
        while (at_ < end_ && classOf(*at_) == kOther) ++at_;
        return {start, std::size_t(at_ - start)};
    }

    const char* position() const { return at_; }
    std::size_t remaining() const { return std::size_t(end_ - at_); }

private:
    const char* at_;
    const char* end_;
};

DecodeResult refused(QString why, QStringList infoRows = {})
{
    DecodeResult result;
    result.error = std::move(why);
    result.image.infoRows = std::move(infoRows);
    return result;
}

// Fills the rows k0 .. k0 + count − 1 (file rows from the top, 0-based) of `plane` with the
// grey value × 257 of each pixel, pixel(r, j) giving r, g, b of pixel j of block row r.
template <class Pixel>
void storeGreyRows(ImagePlane& plane, const GreyRule& grey, std::int32_t width, std::int32_t height,
                   std::int32_t k0, int count, Pixel pixel)
{
    const std::array<ImagePlane*, 1> planes = {&plane};
    pixelRowsToPlanes<1>(planes, width, count, 1, 1, height - k0, -1, [&](int r, std::int32_t j) {
        const std::array<std::uint32_t, 3> rgb = pixel(r, j);
        return std::array<std::uint16_t, 1>{std::uint16_t(grey(rgb[0], rgb[1], rgb[2]) * 257u)};
    });
}

} // namespace

DecodeResult decode(const QByteArray& bytes, Progress& progress)
{
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    NumberReader reader(begin, end);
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
    const char* data = reader.position();
    const int sampleBytes = maxValue > 255 ? 2 : 1;
    if (plain) {
        if (std::int64_t(reader.remaining()) < 2 * samples)
            return refused(QStringLiteral("The file is too short for %1 × %2 pixels").arg(w).arg(h), rows);
    } else {
        if (data == end || classOf(*data) != kSpace)
            return refused(QStringLiteral("No white space follows the maximum value"), rows);
        ++data;
        const std::int64_t needed = samples * sampleBytes;
        if (end - data < needed)
            return refused(QStringLiteral("The file ends before its pixel data: %1 bytes of %2")
                               .arg(end - data)
                               .arg(needed),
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
        return refused(QStringLiteral("Not enough memory for a %1 × %2 image").arg(w).arg(h), rows);
    }

    const GreyRule grey(maxValue);
    const std::size_t rowSamples = std::size_t(w) * 3;
    const int blockRows = pixelRowsPerBlock(std::int64_t(rowSamples) * (plain ? 2 : sampleBytes));
    std::vector<std::uint16_t> parsed(plain ? rowSamples * std::size_t(std::min(blockRows, h)) : 0);
    const auto* binary = reinterpret_cast<const std::uint8_t*>(data);
    progress.reset();
    for (std::int32_t k0 = 0; k0 < h; k0 += blockRows) {
        const int count = std::min<std::int32_t>(blockRows, h - k0);
        if (plain) {
            const std::size_t n = rowSamples * std::size_t(count);
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t v = 0;
                if (!reader.next(v, 65535, why)) {
                    const std::int64_t index = std::int64_t(k0) * std::int64_t(rowSamples) + std::int64_t(i);
                    return refused(QStringLiteral("Sample %1 of %2: %3").arg(index + 1).arg(samples).arg(why), rows);
                }
                parsed[i] = static_cast<std::uint16_t>(v);
            }
            const std::uint16_t* block = parsed.data();
            storeGreyRows(plane, grey, w, h, k0, count, [block, rowSamples](int r, std::int32_t j) {
                const std::uint16_t* p = block + std::size_t(r) * rowSamples + std::size_t(j) * 3;
                return std::array<std::uint32_t, 3>{p[0], p[1], p[2]};
            });
        } else if (sampleBytes == 1) {
            const std::uint8_t* block = binary + std::size_t(k0) * rowSamples;
            storeGreyRows(plane, grey, w, h, k0, count, [block, rowSamples](int r, std::int32_t j) {
                const std::uint8_t* p = block + std::size_t(r) * rowSamples + std::size_t(j) * 3;
                return std::array<std::uint32_t, 3>{p[0], p[1], p[2]};
            });
        } else {
            const std::uint8_t* block = binary + std::size_t(k0) * rowSamples * 2;
            storeGreyRows(plane, grey, w, h, k0, count, [block, rowSamples](int r, std::int32_t j) {
                const std::uint8_t* p = block + (std::size_t(r) * rowSamples + std::size_t(j) * 3) * 2;
                return std::array<std::uint32_t, 3>{std::uint32_t(p[0] << 8 | p[1]), std::uint32_t(p[2] << 8 | p[3]),
                                                    std::uint32_t(p[4] << 8 | p[5])};
            });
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
    const int blockRows = pixelRowsPerBlock(width);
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
