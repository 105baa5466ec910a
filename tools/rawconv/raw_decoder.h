// Decoding camera RAW files with dcraw, and the portable pixmaps it hands back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace rawconv {

// A decoded picture: rows from the top, samples interleaved (1 or 3 per pixel), 0..65535.
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int channels = 0;
    std::vector<std::uint16_t> samples;

    std::uint16_t at(std::int32_t row, std::int32_t column, int channel) const
    {
        return samples[(static_cast<std::size_t>(row) * width + column) * channels + channel];
    }
};

// Reads a binary portable graymap or pixmap (P5, P6) with a maximum of 1..65535; 8-bit samples
// are scaled to 0..65535 by 257. Nothing, with the reason in `error`, when the bytes are not a
// whole picture.
std::optional<Picture> parsePortablePixmap(const QByteArray& bytes, QString* error);

// Decodes `input` with the dcraw program `decoder` as 16-bit output on standard output, with
// `options` passed on; nothing, with dcraw's last complaint in `error`, when it fails.
std::optional<Picture> decodeRaw(const QString& decoder, const QString& input, const QStringList& options,
                                 QString* error);

} // namespace rawconv
