// Reading and writing a 6000 × 4000 three-plane 16-bit FITS file (144 MB of samples) beside
// reading and writing the same bytes as one raw block. The "ratio" counter is the FITS time
// divided by the raw time, measured in the same iteration.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <memory>

#include "file_peers.h"
#include "formats/fits_codec.h"

namespace {

using namespace orv::bench;
// Both benchmarks share one lazily built test image and FITS file: the first call to data() writes
// the file, and its size then sets how many bytes the raw peer reads or writes. The read benchmark
// times one raw read of that file against a full decode. The write benchmark times writing the
// file's own bytes to a second path against encoding the planes again. Each reports raw_ms, ratio
// and bytes per iteration.
constexpr int W = kWidth, H = kHeight;

struct Data {
    orv::ImagePlane planes[3] = {patternPlane(0), patternPlane(1), patternPlane(2)};
    QString fitsPath = QDir::temp().filePath(QStringLiteral("orvantica-fits-bench.fits"));
    QString rawPath = QDir::temp().filePath(QStringLiteral("orvantica-fits-bench.raw"));
    qint64 fileSize = 0;
    Data()
    {
        writeFits();
        // Measured after writing, so the raw peer moves exactly the file's bytes, header included.
        fileSize = QFile(fitsPath).size();
    }
    ~Data()
    {
        QFile::remove(fitsPath);
        QFile::remove(rawPath);
    }
    bool writeFits()
    {
        const orv::ImagePlane* p[] = {&planes[0], &planes[1], &planes[2]};
        orv::NullProgress progress;
        return bool(orv::fits::writeFile(fitsPath, p, 3, W, H, orv::fits::SampleRange::Signed, progress));
    }
};

Data& data()
{
    // Built on first use and shared by both benchmarks; its destructor removes both temporary
    // files at exit.
    static Data d;
    return d;
}

void BM_FitsRead(benchmark::State& state)
{
    Data& d = data();
    SideBySide times;
    for (auto _ : state)
        times.run(
            state,
            [&] {
                auto raw = rawRead(d.fitsPath, d.fileSize);
                benchmark::DoNotOptimize(raw.get());
                return raw != nullptr;
            },
            [&] {
                orv::NullProgress progress;
                DecodeResult r = orv::fits::decodeFile(d.fitsPath, orv::fits::SampleRange::Signed,
                                                       orv::fits::Planes::All, progress);
                // Touching the last plane keeps the decode from being optimised away.
                benchmark::DoNotOptimize(r.image.planes[2].data());
                return r.ok;
            });
    times.report(state, "raw_ms", d.fileSize);
}

void BM_FitsWrite(benchmark::State& state)
{
    Data& d = data();
    // Read once, before timing, so both sides write the same number of bytes.
    std::unique_ptr<char[]> bytes = rawRead(d.fitsPath, d.fileSize);
    SideBySide times;
    for (auto _ : state)
        times.run(state, [&] { return rawWrite(d.rawPath, bytes.get(), d.fileSize); }, [&] { return d.writeFits(); });
    times.report(state, "raw_ms", d.fileSize);
}

} // namespace

// Manual time makes the reported time the FITS side alone, as set by SideBySide::run.
BENCHMARK(BM_FitsRead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
