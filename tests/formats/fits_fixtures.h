// Small FITS files built byte by byte for the tests, and a sample pattern both the tests and
// the reference checks compute.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>

#include "core/plane.h"
#include "formats/fits_codec.h"

namespace orv::test {

// Sample (x, y) of plane p (x, y from 1): every value 0..65535 occurs over a few thousand pixels.
inline std::uint16_t patternSample(int x, int y, int p)
{
    return static_cast<std::uint16_t>((x * 7919 + y * 104729 + p * 31337 + 12345) & 0xFFFF);
}

inline ImagePlane patternPlane(int w, int h, int p)
{
    ImagePlane plane(w + 1, h + 1);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) plane[x][y] = patternSample(x, y, p);
    return plane;
}

// A header block from integer cards (keyword, value) and extra raw cards, ended by END and
// padded with blanks to a multiple of 2880 bytes.
struct Card {
    const char* keyword;
    QByteArray value;
};
inline QByteArray fitsHeader(std::initializer_list<Card> cards)
{
    QByteArray h;
    for (const Card& c : cards) h += fits::textCard(c.keyword, c.value);
    h += QByteArray("END").leftJustified(80, ' ');
    while (h.size() % 2880) h += ' ';
    return h;
}

inline QByteArray bigEndian16(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) {
        b += static_cast<char>((v >> 8) & 0xFF);
        b += static_cast<char>(v & 0xFF);
    }
    return b;
}

// A folder for the files of one test binary.
inline QString testFile(const QString& name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

inline QString writeTestFile(const QString& name, const QByteArray& bytes)
{
    const QString path = testFile(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

inline QByteArray readTestFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace orv::test
