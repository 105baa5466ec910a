// Writing EPS, plain PPM and Targa files of a 6000 × 4000 colour image, and reading plain and
// binary PPM and Targa files of that size, each beside writing or reading the same number of
// bytes with one call. Reading includes reading the file through the codec's buffer, as the
// editor does. The "ratio" counter is our time divided by the one-call time, measured in the
// same iteration. Each runs with one thread and with the program's own number (threads:N is
// OpenMP's count; the rows-to-columns work uses at most pixelRowThreads() of them); the one
// call is a single system call either way.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "bench_timing.h"
#include "core/file_io.h"
#include "document/display_table.h"
#include "file_peers.h"
#include "formats/eps_writer.h"
#include "formats/ppm_codec.h"
#include "formats/tga_codec.h"

namespace {

using namespace orv::bench;
constexpr int W = kWidth, H = kHeight;

QString benchFile(const char* name) { return QDir::temp().filePath(QStringLiteral("orvantica-exchange-bench-") + name); }

struct Data {
    orv::ImagePlane planes[3] = {patternPlane(0), patternPlane(1), patternPlane(2)};
    orv::DisplayTable table{1000, 60000, orv::displayScale(1000, 60000)};
    std::array<const orv::ImagePlane*, 3> rgb() const { return {&planes[0], &planes[1], &planes[2]}; }
};

Data& data()
{
    static Data d;
    return d;
}

using Encode = std::function<orv::FileResult(QIODevice&)>;

bool writeWith(const QString& path, const Encode& encode)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !encode(f)) return false;
    return f.commit();
}

void benchWrite(benchmark::State& state, const char* name, const Encode& encode)
{
    OmpThreads threads(int(state.range(0)));
    const QString ours = benchFile(name);
    const QString peerPath = ours + QStringLiteral(".raw");
    if (!writeWith(ours, encode)) state.SkipWithError("write failed");
    const qint64 size = QFile(ours).size();
    std::unique_ptr<char[]> bytes(new char[size]);
    std::memset(bytes.get(), 'x', std::size_t(size));
    SideBySide times;
    for (auto _ : state)
        times.run(state, [&] { return rawWrite(peerPath, bytes.get(), size); }, [&] { return writeWith(ours, encode); });
    times.report(state, "one_call_ms", size);
    QFile::remove(ours);
    QFile::remove(peerPath);
}

void benchRead(benchmark::State& state, const char* name, const Encode& encode,
               DecodeResult (*decode)(QIODevice&, orv::Progress&))
{
    OmpThreads threads(int(state.range(0)));
    const QString path = benchFile(name);
    if (!writeWith(path, encode)) state.SkipWithError("write failed");
    const qint64 size = QFile(path).size();
    SideBySide times;
    for (auto _ : state)
        times.run(
            state,
            [&] {
                auto raw = rawRead(path, size);
                benchmark::DoNotOptimize(raw.get());
                return raw != nullptr;
            },
            [&] {
                orv::NullProgress progress;
                QFile file(path);
                DecodeResult r = file.open(QIODevice::ReadOnly) ? decode(file, progress) : DecodeResult{};
                benchmark::DoNotOptimize(r.image.planes[0].data());
                return r.ok;
            });
    times.report(state, "one_call_ms", size);
    QFile::remove(path);
}

orv::FileResult writeTga(QIODevice& out)
{
    orv::NullProgress progress;
    return orv::tga::encode(out, data().rgb(), W, H, data().table.data(), progress);
}

orv::FileResult writeEps(QIODevice& out)
{
    orv::NullProgress progress;
    return orv::eps::encode(out, data().rgb(), W, H, progress);
}

orv::FileResult writeP3(QIODevice& out)
{
    orv::NullProgress progress;
    return orv::ppm::encode(out, data().planes[0], W, H, data().table.data(), progress);
}

// A binary file: the three planes' display values as red, green, blue.
orv::FileResult writeP6(QIODevice& out)
{
    const QByteArray head = "P6\n" + QByteArray::number(W) + ' ' + QByteArray::number(H) + "\n255\n";
    out.write(head);
    QByteArray row(W * 3, '\0');
    const Data& d = data();
    for (int y = H; y >= 1; --y) {
        for (int x = 1; x <= W; ++x)
            for (int p = 0; p < 3; ++p) row[(x - 1) * 3 + p] = char(d.table[d.planes[p][x][y]]);
        if (out.write(row) != row.size()) return orv::FileResult::failure(out.errorString());
    }
    return orv::FileResult::success();
}

void BM_TgaWrite(benchmark::State& state) { benchWrite(state, "write.tga", writeTga); }
void BM_EpsWrite(benchmark::State& state) { benchWrite(state, "write.eps", writeEps); }
void BM_P3Write(benchmark::State& state) { benchWrite(state, "write.ppm", writeP3); }
void BM_TgaRead(benchmark::State& state) { benchRead(state, "read.tga", writeTga, orv::tga::decode); }
void BM_P3Read(benchmark::State& state) { benchRead(state, "read-p3.ppm", writeP3, orv::ppm::decode); }
void BM_P6Read(benchmark::State& state) { benchRead(state, "read-p6.ppm", writeP6, orv::ppm::decode); }

} // namespace

// One thread, and every thread OpenMP starts with.
void threadCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads")->Arg(1);
    if (omp_get_max_threads() > 1) b->Arg(omp_get_max_threads());
    b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(BM_TgaWrite)->Apply(threadCounts);
BENCHMARK(BM_EpsWrite)->Apply(threadCounts);
BENCHMARK(BM_P3Write)->Apply(threadCounts);
BENCHMARK(BM_TgaRead)->Apply(threadCounts);
BENCHMARK(BM_P3Read)->Apply(threadCounts);
BENCHMARK(BM_P6Read)->Apply(threadCounts);
