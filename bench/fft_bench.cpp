// The Fourier transforms beside FFTW's 2-D complex transform of the same size, planned outside
// the timed loop and run on the same number of threads (the second argument): the forward 512
// transform of a 512 × 512 plane, the 4096 power-spectrum transform (gamma 1) of a 4096 × 4096
// plane and the spectrum window's "Inverse FFT" (targets: ratio ≤ 4); and the spectrum picture
// beside a plain one-thread std::pow loop over the same 262,144 values (target: ratio ≤ 1).
//
// Each benchmark first checks that its result on the given threads is bit-identical to the same
// operation on one thread, then runs rounds alternating ours and the peer and reports the ratio
// of the medians ("ratio") and of the best rounds ("ratio best", steadier on a shared machine).

#include <benchmark/benchmark.h>

#include <omp.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/plane.h"
#include "core/progress.h"
#include "filters/fft.h"
#include "filters/frequency_domain.h"

#ifdef ORV_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

orv::ImagePlane randomPlane(int side)
{
    orv::ImagePlane p(side + 1, side + 1);
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> sample(0, 65535);
    for (int x = 1; x <= side; ++x)
        for (int y = 1; y <= side; ++y) p[x][y] = static_cast<std::uint16_t>(sample(gen));
    return p;
}

const orv::ImagePlane& plane(int side)
{
    static const orv::ImagePlane p512 = randomPlane(512);
    static const orv::ImagePlane p4096 = randomPlane(4096);
    return side == 512 ? p512 : p4096;
}

struct Spectrum {
    orv::SpectrumPlane re, im;
};

const Spectrum& spectrum512()
{
    static const Spectrum s = [] {
        Spectrum t;
        orv::NullProgress progress;
        orv::forwardTransform512(plane(512), 512, 512, t.re, t.im, progress);
        return t;
    }();
    return s;
}


// The operations measured, each returning its result's bytes for the thread check.
enum Operation { Forward512, Power4096, Inverse512, Picture };
const char* const operationNames[] = {"forward 512", "power 4096 (g = 1)", "inverse 512", "spectrum picture"};

std::vector<char> runOurs(Operation op)
{
    orv::NullProgress progress;
    auto bytes = [](const auto* p, std::size_t n) {
        const char* c = reinterpret_cast<const char*>(p);
        return std::vector<char>(c, c + n * sizeof(*p));
    };
    switch (op) {
    case Forward512: {
        orv::SpectrumPlane re, im;
        orv::forwardTransform512(plane(512), 512, 512, re, im, progress);
        return bytes(re.data(), re.size());
    }
    case Power4096: {
        orv::ImagePlane image;
        orv::powerSpectrumImage(plane(4096), 4096, 4096, 4096, 1.0, true, image, progress);
        return bytes(image.data(), image.size());
    }
    case Inverse512: {
        orv::ImagePlane image;
        orv::inverseTransform(spectrum512().re, spectrum512().im, 512, 512, image, progress);
        return bytes(image.data(), image.size());
    }
    case Picture: {
        static QImage picture(513, 513, QImage::Format_RGB32);
        orv::SpectrumLook look;
        look.mode = orv::SpectrumDisplayMode::Power;
        look.brightness = 40;
        look.exponent = 0.41;
        orv::drawSpectrumPicture(spectrum512().re, spectrum512().im, look, picture);
        return bytes(picture.constBits(), static_cast<std::size_t>(picture.sizeInBytes()));
    }
    }
    return {};
}

// The peer of an operation, prepared once (plans, inputs) and run many times.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void run() = 0;
};

// A plain one-thread std::pow loop over the 262,144 quantities the picture shows.
class PowLoop final : public Peer {
public:
    PowLoop() : values_(512 * 512), out_(values_.size())
    {
        const Spectrum& s = spectrum512();
        for (std::size_t i = 0; i < values_.size(); ++i)
            values_[i] = (s.re.data()[i] * s.re.data()[i] + s.im.data()[i] * s.im.data()[i]) * 1e-12;
    }
    void run() override
    {
        for (std::size_t i = 0; i < values_.size(); ++i) out_[i] = std::pow(values_[i], 0.41) * 255.0;
        benchmark::DoNotOptimize(out_.data());
    }

private:
    std::vector<double> values_, out_;
};

#ifdef ORV_HAVE_FFTW
// FFTW's 2-D complex transform of side × side: √samples in, planned with FFTW_MEASURE.
class Fftw2d final : public Peer {
public:
    Fftw2d(int side, int threads) : side_(side)
    {
        const std::size_t n = static_cast<std::size_t>(side) * side;
        in_ = fftw_alloc_complex(n);
        out_ = fftw_alloc_complex(n);
        fftw_plan_with_nthreads(threads);
        plan_ = fftw_plan_dft_2d(side, side, in_, out_, FFTW_FORWARD, FFTW_MEASURE);
        const orv::ImagePlane& p = plane(side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                in_[static_cast<std::size_t>(y) * side + x][0] = std::sqrt(static_cast<double>(p[x + 1][y + 1]));
                in_[static_cast<std::size_t>(y) * side + x][1] = 0.0;
            }
    }
    ~Fftw2d() override
    {
        fftw_destroy_plan(plan_);
        fftw_free(in_);
        fftw_free(out_);
    }
    void run() override
    {
        fftw_execute(plan_);
        benchmark::DoNotOptimize(out_);
    }

private:
    int side_;
    fftw_complex* in_ = nullptr;
    fftw_complex* out_ = nullptr;
    fftw_plan plan_ = nullptr;
};
#endif

// Some library in the process may leave the upper halves of the vector registers in use; every
// later legacy SSE instruction (both sides' double arithmetic, and glibc's pow wrapper after its
// AVX body) then pays for it, making one round ten times slower than the next. Each timed call
// starts from a clean state.
void cleanUpperVectorState()
{
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) asm volatile("vzeroupper" ::: "memory");
}

std::unique_ptr<Peer> makePeer(Operation op, int threads)
{
    if (op == Picture) return std::make_unique<PowLoop>();
#ifdef ORV_HAVE_FFTW
    return std::make_unique<Fftw2d>(op == Power4096 ? 4096 : 512, threads);
#else
    (void)threads;
    return nullptr;
#endif
}

void BM_Fourier(benchmark::State& state)
{
    const auto op = static_cast<Operation>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    omp_set_num_threads(1);
    const std::vector<char> serial = runOurs(op);
    omp_set_num_threads(threads);
    if (runOurs(op) != serial) {
        state.SkipWithError("result differs from the one-thread run");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(runOurs(op).data());
    state.SetLabel(std::string(operationNames[op]) + ", " + std::to_string(threads) + " threads");

    std::unique_ptr<Peer> peer = makePeer(op, threads);
    if (peer)
        orv::bench::compareSideBySide(
            state,
            [&] {
                cleanUpperVectorState();
                benchmark::DoNotOptimize(runOurs(op).data());
            },
            {{op == Picture ? "pow loop" : "FFTW",
              [&] {
                  cleanUpperVectorState();
                  peer->run();
              }}},
            op == Power4096 ? 5 : 25);
    omp_set_num_threads(omp_get_num_procs());
}

struct FftwThreads {
    FftwThreads()
    {
#ifdef ORV_HAVE_FFTW
        fftw_init_threads();
#endif
    }
} fftwThreads;

} // namespace

BENCHMARK(BM_Fourier)
    ->ArgsProduct({{Forward512, Inverse512, Picture, Power4096}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);
