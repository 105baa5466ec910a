// Copy and paste of a 6000 × 4000 colour image, each beside a plain pass over the same bytes:
//   copy:  three 16-bit planes → 32-bit picture through the display table (renderExportImage),
//          beside one loop in memory order that maps three sample arrays through the same table
//          into a new 32-bit buffer;
//   paste: 32-bit picture → three new 16-bit planes × 257 (planesFromPicture), beside one loop in
//          memory order that widens the picture's bytes into three new 16-bit arrays.
// Both sides allocate their output on every run, as the commands do; the editor's conversions
// turn the column-major planes into picture rows or back. Arguments: the number of threads of the
// conversion (the plain passes run on one), and the memory: 0 fresh from the system on every run
// (its first touch, page by page, is part of the cost), 1 reused from the previous run (the heap
// keeps what was freed; only the conversions themselves are compared). The runs with reused
// memory come last, as they change the allocator's settings for the rest of the process.
// Each iteration runs both, so both meet the same machine load; "ratio" is the conversion's total
// time over the plain pass's, "best_ratio" the ratio of the fastest runs.

#include <QImage>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "bench_timing.h"
#include "document/display_table.h"
#include "document/export_image.h"

namespace {

constexpr int imageWidth = 6000, imageHeight = 4000;
constexpr std::size_t pixels = std::size_t(imageWidth) * imageHeight;

std::uint16_t sampleAt(std::size_t i, int salt)
{
    return static_cast<std::uint16_t>((i * 2654435761u + salt * 40503u) >> 13);
}

struct CopyData {
    orv::ImagePlane red, green, blue;
    orv::DisplayTable table{1000, 60000, orv::displayScale(1000, 60000)};
    // The plain pass: the same samples in memory order.
    std::vector<std::uint16_t> r, g, b;

    CopyData()
    {
        orv::ImagePlane* planes[] = {&red, &green, &blue};
        std::vector<std::uint16_t>* flat[] = {&r, &g, &b};
        for (int c = 0; c < 3; ++c) {
            planes[c]->allocate(imageWidth + 1, imageHeight + 1);
            flat[c]->resize(pixels);
            for (int x = 1; x <= imageWidth; ++x)
                for (int y = 1; y <= imageHeight; ++y) {
                    const std::size_t i = std::size_t(x - 1) * imageHeight + (y - 1);
                    (*planes[c])[x][y] = (*flat[c])[i] = sampleAt(i, c);
                }
        }
    }

    void plainPass()
    {
        const std::uint8_t* t = table.data();
        std::unique_ptr<std::uint32_t[]> out(new std::uint32_t[pixels]);
        for (std::size_t i = 0; i < pixels; ++i)
            out[i] = 0xFF000000u | std::uint32_t(t[r[i]]) << 16 | std::uint32_t(t[g[i]]) << 8 | t[b[i]];
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
};

struct PasteData {
    QImage picture{imageWidth, imageHeight, QImage::Format_RGB32};

    PasteData()
    {
        for (int y = 0; y < imageHeight; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
            for (int x = 0; x < imageWidth; ++x)
                line[x] = 0xFF000000u | (std::uint32_t(sampleAt(std::size_t(y) * imageWidth + x, 5)) * 977u & 0xFFFFFFu);
        }
    }

    void plainPass()
    {
        const auto* in = reinterpret_cast<const std::uint32_t*>(picture.constBits());
        std::unique_ptr<std::uint16_t[]> r(new std::uint16_t[pixels]), g(new std::uint16_t[pixels]),
            b(new std::uint16_t[pixels]);
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint32_t v = in[i];
            r[i] = std::uint16_t(((v >> 16) & 0xFF) * 257);
            g[i] = std::uint16_t(((v >> 8) & 0xFF) * 257);
            b[i] = std::uint16_t((v & 0xFF) * 257);
        }
        benchmark::DoNotOptimize(r.get());
        benchmark::DoNotOptimize(g.get());
        benchmark::DoNotOptimize(b.get());
        benchmark::ClobberMemory();
    }
};

template <class Data>
Data& data()
{
    static Data d;
    return d;
}

template <class Conversion, class Plain>
void sideBySide(benchmark::State& state, Conversion convert, Plain plain)
{
    if (state.range(1)) {
        // Large blocks from the heap, and the heap never given back: freed memory is reused.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    }
    const int threads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(state.range(0)));
    std::vector<double> conversion, peer;
    for (auto _ : state) {
        conversion.push_back(orv::bench::secondsOf(convert));
        peer.push_back(orv::bench::secondsOf(plain));
    }
    omp_set_num_threads(threads);
    double total = 0, peerTotal = 0;
    for (std::size_t i = 0; i < conversion.size(); ++i) {
        total += conversion[i];
        peerTotal += peer[i];
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(pixels));
    state.counters["ms"] = total / double(conversion.size()) * 1e3;
    state.counters["plain_ms"] = peerTotal / double(peer.size()) * 1e3;
    state.counters["ratio"] = total / peerTotal;
    state.counters["best_ratio"] = orv::bench::best(conversion) / orv::bench::best(peer);
}

void BM_CopyExportImage(benchmark::State& state)
{
    CopyData& d = data<CopyData>();
    orv::PictureSource source;
    source.planes[0] = &d.red;
    source.planes[1] = &d.green;
    source.planes[2] = &d.blue;
    source.width = imageWidth;
    source.height = imageHeight;
    source.table = &d.table;
    sideBySide(
        state,
        [&] {
            orv::NullProgress progress;
            QImage picture = orv::renderExportImage(source, orv::ExportOrder::Rows, progress);
            benchmark::DoNotOptimize(picture.constBits());
        },
        [&] { d.plainPass(); });
}

void BM_PastePlanes(benchmark::State& state)
{
    PasteData& d = data<PasteData>();
    sideBySide(
        state,
        [&] {
            orv::NullProgress progress;
            DecodeResult result = orv::planesFromPicture(d.picture, progress);
            benchmark::DoNotOptimize(result.image.planes[2].data());
        },
        [&] { d.plainPass(); });
}

} // namespace

BENCHMARK(BM_CopyExportImage)->ArgNames({"threads", "reused"})->Args({1, 0})->Args({4, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PastePlanes)->ArgNames({"threads", "reused"})->Args({1, 0})->Args({4, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyExportImage)->ArgNames({"threads", "reused"})->Args({1, 1})->Args({4, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PastePlanes)->ArgNames({"threads", "reused"})->Args({1, 1})->Args({4, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
