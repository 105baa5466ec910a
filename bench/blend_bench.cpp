// The selection blend over a 6000 × 4000 plane with a partial mask, beside a plain table pass
// over the same samples.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/blend.h"
#include "core/plane.h"

namespace {

constexpr int W = 6000, H = 4000;

// Built once and shared by both benchmarks, which filter the same plane in place, so each pass
// starts from the previous pass's output rather than from the ramp.
struct Data {
    orv::ImagePlane plane{W + 1, H + 1};
    orv::MaskPlane mask{W + 1, H + 1};
    std::vector<std::uint16_t> table = std::vector<std::uint16_t>(65536);
    Data()
    {
        for (int x = 1; x <= W; ++x)
            for (int y = 1; y <= H; ++y) {
                plane[x][y] = static_cast<std::uint16_t>((x * 31 + y * 17) & 0xFFFF);
                // Stripes 64 columns wide cycle through weights 255, 0 and 128: columns 1..63 get
                // 255, 64..127 get 0, 128..191 get 128.
                mask[x][y] = (x / 64) % 3 == 0 ? 255 : ((x / 64) % 3 == 1 ? 0 : 128);
            }
        // Inverting table, so 0 maps to 65535 and 65535 to 0.
        for (int v = 0; v < 65536; ++v) table[v] = static_cast<std::uint16_t>(65535 - v);
    }
};

Data& data()
{
    // A function-local static, so the plane and mask are built on the first call, before either
    // timed loop starts.
    static Data d;
    return d;
}

void BM_BlendK(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        for (int x = 1; x <= W; ++x) {
            std::uint16_t* col = d.plane[x];
            const std::uint8_t* m = d.mask[x];
            for (int y = 1; y <= H; ++y)
                col[y] = orv::clampSample(orv::blendK(m[y], d.table[col[y]], col[y]));
        }
        // Keeps the in-place writes from being treated as dead stores, since nothing reads the
        // plane afterwards.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

void BM_PlainTablePass(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        for (int x = 1; x <= W; ++x) {
            std::uint16_t* col = d.plane[x];
            for (int y = 1; y <= H; ++y) col[y] = d.table[col[y]];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

} // namespace

BENCHMARK(BM_PlainTablePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendK)->Unit(benchmark::kMillisecond);
