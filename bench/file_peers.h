// What the file-format benchmarks share: a 6000 × 4000 test image and the one-call reads and
// writes they are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "bench_timing.h"
#include "core/plane.h"

namespace orv::bench {

constexpr int kWidth = 6000, kHeight = 4000;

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

// A file benchmark's iterations: each runs the one-call peer, then ours; ours is the iteration's
// time, and both add up for the "ratio" counter (ours / peer).
class SideBySide {
public:
    // One iteration; a failure of either side stops the benchmark with an error.
    void run(benchmark::State& state, const std::function<bool()>& peer, const std::function<bool()>& ours)
    {
        bool peerOk = false, oursOk = false;
        const double p = secondsOf([&] { peerOk = peer(); });
        const double o = secondsOf([&] { oursOk = ours(); });
        if (!peerOk || !oursOk) state.SkipWithError("a read or write failed");
        peer_ += p;
        ours_ += o;
        state.SetIterationTime(o);
    }

    // The counters: the peer's mean time in milliseconds under `peerName`, the ratio, and the
    // bytes of the file per iteration.
    void report(benchmark::State& state, const char* peerName, qint64 bytes) const
    {
        state.counters[peerName] = 1000 * peer_ / double(state.iterations());
        state.counters["ratio"] = ours_ / peer_;
        state.SetBytesProcessed(state.iterations() * bytes);
    }

private:
    double ours_ = 0;
    double peer_ = 0;
};

} // namespace orv::bench
