// What the picture encoders share: their input in one pixel format, and their output, the bytes of
// a file or why they could not be produced.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <new>

namespace orv {

struct EncodedFile {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// `bytes`, or `error` when they are empty (an encoder that returns no bytes has refused).
inline EncodedFile encodedOr(QByteArray bytes, const QString& error)
{
    if (bytes.isEmpty()) return {{}, error};
    return {std::move(bytes), {}};
}

// `picture` as 8-bit red, green, blue (Format_RGB888), converted when it is in another format.
inline QImage asRgb888(const QImage& picture)
{
    if (picture.format() == QImage::Format_RGB888) return picture;
    QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull() && !picture.isNull()) throw std::bad_alloc();
    return rgb;
}

} // namespace orv
