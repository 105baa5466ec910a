#include "formats/png_writer.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

#include <cstdint>

namespace orv {

namespace {

void putBE32(QByteArray& out, std::uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

// A chunk: length, type, data and the CRC of type and data.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putBE32(out, static_cast<std::uint32_t>(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* crcStart = reinterpret_cast<const Bytef*>(out.constData() + start);
    putBE32(out, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), crcStart, static_cast<uInt>(4 + data.size()))));
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr char kMngSignature[] = "\x8aMNG\r\n\x1a\n";

} // namespace

QByteArray encodePng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture)) return {};
    return bytes;
}

QByteArray encodeMng(const QImage& picture)
{
    const QByteArray png = encodePng(picture);
    if (!png.startsWith(QByteArray(kPngSignature, 8))) return {};
    QByteArray header;
    putBE32(header, static_cast<std::uint32_t>(picture.width()));
    putBE32(header, static_cast<std::uint32_t>(picture.height()));
    putBE32(header, 1);  // ticks per second
    putBE32(header, 0);  // nominal layer count (unspecified)
    putBE32(header, 0);  // nominal frame count (unspecified)
    putBE32(header, 0);  // nominal play time (unspecified)
    putBE32(header, 1);  // simplicity profile: valid, no features claimed
    QByteArray out(kMngSignature, 8);
    appendChunk(out, "MHDR", header);
    out.append(png.constData() + 8, png.size() - 8);
    appendChunk(out, "MEND", {});
    return out;
}

} // namespace orv
