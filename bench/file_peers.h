// What the file-format benchmarks share: a 6000 × 4000 test image and the one-call reads and
// writes they are measured against.
#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/plane.h"

namespace orv::bench {

constexpr int kWidth = 6000, kHeight = 4000;
using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Plane p of the test image: every value 0..65535 occurs over a few hundred pixels.
inline ImagePlane patternPlane(int p)
{
    ImagePlane plane(kWidth + 1, kHeight + 1);
    for (int x = 1; x <= kWidth; ++x)
        for (int y = 1; y <= kHeight; ++y)
            plane[x][y] = static_cast<std::uint16_t>((x * 7919 + y * 104729 + p * 31337) & 0xFFFF);
    return plane;
}

// The peer of a reader: the whole file into a fresh buffer with one read.
inline std::unique_ptr<char[]> rawRead(const QString& path, qint64 size)
{
    std::unique_ptr<char[]> buffer(new char[size]);
    QFile f(path);
    f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (f.read(buffer.get(), size) != size) return nullptr;
    return buffer;
}

// The peer of a writer: the same number of bytes from one buffer, replacing the file the same
// safe way.
inline bool rawWrite(const QString& path, const char* bytes, qint64 size)
{
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    if (f.write(bytes, size) != size) return false;
    return f.commit();
}

} // namespace orv::bench
