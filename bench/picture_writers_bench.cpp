// The JPEG and GIF writers on a 6000 × 4000 colour image, each beside its peer in the same
// iterations:
// - JPEG: our writer's work (the display-stretched picture rendered from the three 16-bit planes
//   band by band ahead of the encoder, encoded at quality 85) beside OpenCV's cv::imencode(".jpg", quality 85) of the same 8-bit
//   picture, handed to OpenCV ready-made;
// - GIF: our writer's work (render, median cut with Floyd–Steinberg diffusion, LZW through giflib)
//   beside giflib's own GifQuantizeBuffer (median cut, no diffusion) and EGifSpew, given the
//   picture already split into the three channel arrays it wants.
// Both write to memory. "ratio" is our median time over the peer's, "best_ratio" the ratio of the
// fastest run of each; for JPEG, "encoder_only_ratio" is our encoder alone on the ready 8-bit
// picture over the peer.

#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#ifdef ORV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#endif

#include "bench_timing.h"
#include "core/progress.h"
#include "document/display_table.h"
#include "document/editor_document.h"
#include "formats/jpeg_writer.h"
#include "formats/rendered_picture.h"
#include "formats/windows/picture_writers.h"

namespace {

constexpr int imageWidth = 6000, imageHeight = 4000;

// A night-sky-like colour image: a sky gradient, noise and a few thousand stars, in 16 bits.
EditorDocument& document()
{
    static EditorDocument d;
    static const bool ready = [] {
        std::uint32_t seed = 12345;
        auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        orv::ImagePlane* planes[] = {&d.RedPlane, &d.GreenPlane, &d.BluePlane};
        for (int p = 0; p < 3; ++p) {
            orv::ImagePlane& plane = *planes[p];
            plane.allocate(imageWidth + 1, imageHeight + 1);
            for (int x = 1; x <= imageWidth; ++x) {
                std::uint16_t* column = plane[x];
                for (int y = 1; y <= imageHeight; ++y)
                    column[y] = static_cast<std::uint16_t>(3000 + p * 1500 + x / 4 + y * 2 + random() % 900);
            }
        }
        for (int s = 0; s < 4000; ++s) {
            const int x = 3 + static_cast<int>(random() % (imageWidth - 6));
            const int y = 3 + static_cast<int>(random() % (imageHeight - 6));
            const int peak = 20000 + static_cast<int>(random() % 45000);
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    for (orv::ImagePlane* plane : planes) {
                        const int v = peak >> (std::abs(dx) + std::abs(dy));
                        std::uint16_t& sample = (*plane)[x + dx][y + dy];
                        sample = static_cast<std::uint16_t>(std::max<int>(sample, v));
                    }
        }
        for (int c = 1; c <= 3; ++c) d.ChannelSize[c] = {imageWidth, imageHeight};
        d.RedLoaded = d.GreenLoaded = d.BlueLoaded = true;
        d.ImageWidth = imageWidth;
        d.ImageHeight = imageHeight;
        d.ActiveChannel = "rgb";
        d.DisplayMin = 2500;
        d.DisplayMax = 30000;
        d.DisplayScale = orv::displayScale(d.DisplayMin, d.DisplayMax);
        return true;
    }();
    (void)ready;
    return d;
}

// The document's picture as the writers render it.
const orv::PictureSource& source()
{
    static const orv::DisplayTable table = orv::documentDisplayTable(document());
    static const orv::PictureSource s = orv::PictureSource::of(
        orv::formats::SavedPlanes{{&document().RedPlane, &document().GreenPlane, &document().BluePlane},
                                  imageWidth, imageHeight},
        table);
    return s;
}

// The picture both sides encode.
const QImage& picture()
{
    static const QImage p = [] {
        orv::NullProgress none;
        return orv::renderPicture(source(), none);
    }();
    return p;
}

using orv::bench::best;
using orv::bench::median;
using orv::bench::secondsOf;

// Our times and the peer's, measured alternately, as the state's counters: median times, the
// ratio of the medians and the ratio of the fastest runs.
void report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& peer)
{
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["peer_ms"] = median(peer) * 1e3;
    state.counters["ratio"] = median(ours) / median(peer);
    state.counters["best_ratio"] = best(ours) / best(peer);
}

#ifdef ORV_HAVE_OPENCV
void BM_JpegWriterBesideOpenCV(benchmark::State& state)
{
    const QImage& p = picture();
    // OpenCV's input: the same picture as an 8-bit BGR matrix.
    cv::Mat bgr(p.height(), p.width(), CV_8UC3);
    for (int y = 0; y < p.height(); ++y) {
        const uchar* s = p.constScanLine(y);
        uchar* o = bgr.ptr<uchar>(y);
        for (int x = 0; x < p.width(); ++x) {
            o[3 * x] = s[3 * x + 2];
            o[3 * x + 1] = s[3 * x + 1];
            o[3 * x + 2] = s[3 * x];
        }
    }
    std::vector<double> ours, peer, encoder;
    std::size_t ourBytes = 0, peerBytes = 0;
    for (auto _ : state) {
        ours.push_back(secondsOf([&] {
            orv::NullProgress none;
            ourBytes = static_cast<std::size_t>(orv::encodePictureJpeg(source(), 85, none).bytes.size());
        }));
        peer.push_back(secondsOf([&] {
            std::vector<uchar> file;
            cv::imencode(".jpg", bgr, file, {cv::IMWRITE_JPEG_QUALITY, 85});
            peerBytes = file.size();
        }));
        // Our encoder alone on the ready 8-bit picture, as the peer gets it.
        encoder.push_back(secondsOf([&] { benchmark::DoNotOptimize(orv::encodeJpeg(p, 85).bytes.size()); }));
    }
    report(state, ours, peer);
    state.counters["encoder_only_ratio"] = median(encoder) / median(peer);
    state.counters["ours_bytes"] = static_cast<double>(ourBytes);
    state.counters["peer_bytes"] = static_cast<double>(peerBytes);
}
BENCHMARK(BM_JpegWriterBesideOpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

int appendTo(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<std::vector<GifByteType>*>(gif->UserData)->insert(
        static_cast<std::vector<GifByteType>*>(gif->UserData)->end(), bytes, bytes + length);
    return length;
}

// giflib's own way: GifQuantizeBuffer, then EGifSpew of one image.
std::size_t giflibWrite(std::vector<GifByteType>& r, std::vector<GifByteType>& g, std::vector<GifByteType>& b, int w,
                        int h)
{
    int colours = 256;
    std::vector<GifColorType> map(256);
    auto* indices = static_cast<GifByteType*>(std::malloc(std::size_t(w) * h));
    GifQuantizeBuffer(w, h, &colours, r.data(), g.data(), b.data(), indices, map.data());
    std::vector<GifByteType> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendTo, &error);
    ColorMapObject* colourMap = GifMakeMapObject(256, map.data());
    gif->SWidth = w;
    gif->SHeight = h;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = 0;
    gif->SColorMap = colourMap;
    SavedImage* image = GifMakeSavedImage(gif, nullptr);
    image->ImageDesc = {0, 0, w, h, false, nullptr};
    image->RasterBits = indices;
    SavedImage* images = gif->SavedImages;
    EGifSpew(gif);
    // EGifSpew (giflib 5.2) leaves the colour map and the images it was handed to the caller.
    GifFreeMapObject(colourMap);
    std::free(indices);
    std::free(images);
    return out.size();
}

void BM_GifWriterBesideGiflib(benchmark::State& state)
{
    const QImage& p = picture();
    const std::size_t n = std::size_t(p.width()) * p.height();
    std::vector<GifByteType> r(n), g(n), b(n);
    for (int y = 0; y < p.height(); ++y) {
        const uchar* s = p.constScanLine(y);
        for (int x = 0; x < p.width(); ++x) {
            const std::size_t i = std::size_t(y) * p.width() + x;
            r[i] = s[3 * x];
            g[i] = s[3 * x + 1];
            b[i] = s[3 * x + 2];
        }
    }
    std::vector<double> ours, peer;
    std::size_t ourBytes = 0, peerBytes = 0;
    for (auto _ : state) {
        ours.push_back(secondsOf([&] {
            orv::NullProgress none;
            ourBytes = static_cast<std::size_t>(orv::encodePictureGif(source(), none).bytes.size());
        }));
        peer.push_back(secondsOf([&] { peerBytes = giflibWrite(r, g, b, p.width(), p.height()); }));
    }
    report(state, ours, peer);
    state.counters["ours_bytes"] = static_cast<double>(ourBytes);
    state.counters["peer_bytes"] = static_cast<double>(peerBytes);
}
BENCHMARK(BM_GifWriterBesideGiflib)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

