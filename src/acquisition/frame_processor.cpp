#include "acquisition/frame_processor.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <numeric>
#include <utility>

#include "acquisition/clock.h"
#include "core/parallel.h"
#include "core/rounding.h"
#include "core/text_format.h"

namespace orv {

namespace {

using Histogram = std::array<std::int64_t, 256>;
// Red, green and blue (0, 1, 2).
using ChannelHistograms = std::array<Histogram, 3>;
using ChannelTables = std::array<ByteTable, 3>;

constexpr std::uint32_t kOpaque = 0xFF000000u;

inline unsigned redOf(std::uint32_t v) { return (v >> 16) & 0xFFu; }
inline unsigned greenOf(std::uint32_t v) { return (v >> 8) & 0xFFu; }
inline unsigned blueOf(std::uint32_t v) { return v & 0xFFu; }
inline std::uint32_t pixelOf(unsigned r, unsigned g, unsigned b) { return kOpaque | (r << 16) | (g << 8) | b; }

// Scan line y of a frame that tick() has detached from any copy sharing it: the pointer comes
// from the image's own bits, so threads never make QImage copy itself.
std::uint32_t* lineOf(QImage& frame, int y)
{
    return reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(std::as_const(frame).constScanLine(y)));
}
const std::uint32_t* lineOf(const QImage& frame, int y)
{
    return reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
}

// The pixels the motion share is counted against: (W − 1) × (H − 1), or W × H for a frame one
// pixel wide or high, where that product would be 0.
std::int64_t motionArea(int width, int height)
{
    return width > 1 && height > 1 ? std::int64_t(width - 1) * (height - 1) : std::int64_t(width) * height;
}

bool worthThreads(const QImage& frame) { return orv::worthThreads(std::int64_t(frame.width()) * frame.height()); }

ByteTable identityTable()
{
    ByteTable t;
    std::iota(t.begin(), t.end(), std::uint8_t{0});
    return t;
}

// outer[inner[v]] for every v.
ByteTable composed(const ByteTable& outer, const ByteTable& inner)
{
    ByteTable t;
    for (int v = 0; v < 256; ++v) t[v] = outer[inner[v]];
    return t;
}

// The histogram of values that `table` makes of values with histogram `h`.
Histogram mappedHistogram(const Histogram& h, const ByteTable& table)
{
    Histogram out{};
    for (int v = 0; v < 256; ++v) out[table[v]] += h[v];
    return out;
}

// Per-channel histograms of every pixel of `frame`. Each thread counts its scan lines; the
// integer partial counts are added afterwards, so the result does not depend on the threads.
ChannelHistograms histogramsOf(const QImage& frame)
{
    ChannelHistograms total{};
    const int w = frame.width(), h = frame.height();
#pragma omp parallel if (worthThreads(frame))
    {
        std::array<std::array<std::uint32_t, 256>, 3> part{};
#pragma omp for schedule(static)
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* p = lineOf(frame, y);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = p[x];
                ++part[0][redOf(v)];
                ++part[1][greenOf(v)];
                ++part[2][blueOf(v)];
            }
        }
#pragma omp critical
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v) total[c][v] += part[c][v];
    }
    return total;
}

} // namespace

// What one pass over the scan lines does: the channel tables (scan line 0 has tables of its
// own, since "CDF" leaves it), then the palette, then motion detection against `reference`.
struct PassPlan {
    ChannelTables lines;
    ChannelTables top;
    FramePalette palette = FramePalette::Rgb;
    const ByteTable* pseudo[3] = {nullptr, nullptr, nullptr};
    // Motion: off, only store the reference, or compare and store.
    enum class Motion { Off, StoreOnly, Compare } motion = Motion::Off;
    int threshold = 0;
    std::uint32_t* reference = nullptr;
};

namespace {

// One pass; returns the number of changed pixels. Each scan line is written by one iteration
// only and the count is an integer sum, so the threads do not change the result.
std::int64_t runPass(QImage& frame, const PassPlan& plan)
{
    const int w = frame.width(), h = frame.height();
    const int t = plan.threshold;
    std::int64_t changed = 0;
#pragma omp parallel for schedule(static) reduction(+ : changed) if (worthThreads(frame))
    for (int y = 0; y < h; ++y) {
        const ChannelTables& tables = y == 0 ? plan.top : plan.lines;
        const std::uint8_t* tr = tables[0].data();
        const std::uint8_t* tg = tables[1].data();
        const std::uint8_t* tb = tables[2].data();
        std::uint32_t* p = lineOf(frame, y);
        std::uint32_t* ref = plan.reference ? plan.reference + std::int64_t(y) * w : nullptr;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = p[x];
            unsigned r = tr[redOf(v)], g = tg[greenOf(v)], b = tb[blueOf(v)];
            if (plan.palette == FramePalette::Grayscale) {
                r = g = b = frameLuminance(r, g, b);
            } else if (plan.palette == FramePalette::PseudoColor) {
                const unsigned i = frameLuminance(r, g, b);
                r = (*plan.pseudo[0])[i];
                g = (*plan.pseudo[1])[i];
                b = (*plan.pseudo[2])[i];
            }
            std::uint32_t out = pixelOf(r, g, b);
            if (plan.motion == PassPlan::Motion::Compare) {
                const std::uint32_t o = ref[x];
                const bool moved = std::abs(int(redOf(o)) - int(r)) > t || std::abs(int(greenOf(o)) - int(g)) > t ||
                                   std::abs(int(blueOf(o)) - int(b)) > t;
                // The reference takes the frame's values before a changed pixel is painted.
                ref[x] = out;
                if (moved) {
                    ++changed;
                    out = pixelOf(frameLuminance(r, g, b), 0, 0);
                }
            } else if (plan.motion == PassPlan::Motion::StoreOnly) {
                ref[x] = out;
            }
            p[x] = out;
        }
    }
    return changed;
}

// Runs `step`; a failure adds `message` to the tick's failures. True when the step ran through.
template <class F>
bool attempt(FrameTickResult& r, const char* message, F&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception&) {
        r.failures << QString::fromUtf8(message);
        return false;
    }
}

} // namespace

// ---- Building blocks ----

namespace {

// round(S / 100) for every S = 30 R + 59 G + 11 B of 8-bit values, or kTie where S / 100 is a
// half-integer: there the extended-precision sum decides.
constexpr std::uint16_t kTie = 0xFFFF;
using LuminanceTable = std::array<std::uint16_t, 100 * 255 + 1>;

LuminanceTable makeLuminanceTable()
{
    LuminanceTable t{};
    for (unsigned s = 0; s < t.size(); ++s) {
        const unsigned q = s / 100, rest = s % 100;
        t[s] = rest == 50 ? kTie : static_cast<std::uint16_t>(q + (rest > 50 ? 1 : 0));
    }
    return t;
}

const LuminanceTable luminanceTable = makeLuminanceTable();

} // namespace

std::uint8_t frameLuminance(unsigned r, unsigned g, unsigned b)
{
    // 0.3 R + 0.59 G + 0.11 B = S / 100 with the integer S = 30 R + 59 G + 11 B. The extended
    // sum lies within 1e-15 of S / 100, so it rounds like S / 100 unless S / 100 is a
    // half-integer; only those ties need the extended sum itself.
    const std::uint16_t q = luminanceTable[30 * r + 59 * g + 11 * b];
    if (q != kTie) return static_cast<std::uint8_t>(q);
    return roundToByte(0.3L * r + 0.59L * g + 0.11L * b);
}

long double gammaOfSlider(int slider) { return slider / 50.0L + 1.0L; }

ByteTable gammaTable(long double g)
{
    ByteTable t;
    for (int v = 0; v < 256; ++v) {
        const long double x = v / 255.0L;
        t[v] = roundToByte(((1.0L - g) * x * x + g * x) * 255.0L);
    }
    return t;
}

ByteTable uniformTable(const std::array<std::int64_t, 256>& histogram)
{
    int lo = 0, hi = 255;
    while (lo < 256 && histogram[lo] == 0) ++lo;
    while (hi >= 0 && histogram[hi] == 0) --hi;
    ByteTable t{};
    if (lo >= hi) return t;  // a constant (or empty) channel becomes 0
    for (int v = 0; v < 256; ++v) t[v] = roundToByte((v - lo) * 255.0L / (hi - lo));
    return t;
}

ByteTable cdfTable(const std::array<std::int64_t, 256>& histogram, std::int64_t total)
{
    ByteTable t{};
    if (total <= 0) return t;
    std::int64_t cumulative = 0;
    for (int v = 0; v < 256; ++v) {
        cumulative += histogram[v];
        t[v] = roundToByte(cumulative * 255.0L / total);
    }
    return t;
}

double motionPercentOf(std::int64_t changed, int width, int height)
{
    const std::int64_t area = motionArea(width, height);
    return area > 0 ? static_cast<double>(changed * 100.0L / area) : 0.0;
}

// ---- The processor ----

bool FrameProcessor::setFrameSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == w_ && height == h_ && !reference_.empty()) return false;
    const std::size_t n = std::size_t(width) * std::size_t(height);
    // Fresh buffers first: a failed allocation leaves the old size in place.
    std::vector<std::uint32_t> reference(n);
    std::vector<std::int32_t> red(n), green(n), blue(n);
    reference_ = std::move(reference);
    SumRed = std::move(red);
    SumGreen = std::move(green);
    SumBlue = std::move(blue);
    w_ = width;
    h_ = height;
    AverageCount = 0;
    referenceValid_ = false;
    return true;
}

void FrameProcessor::countFrame(bool fps, bool average, int averageFrames, std::int64_t nowMs)
{
    if (fps) {
        if (FrameCounter == 0) fpsStartMs_ = nowMs;
        if (FrameCounter > 29) {
            const std::int64_t elapsed = nowMs - fpsStartMs_;
            if (elapsed > 0) {
                long double rate = FrameCounter * 1000.0L / elapsed;
                if (average && averageFrames > 0) rate /= averageFrames;
                FpsText = formatFixed(rate, 2) + QStringLiteral(" fps");
            }
            FrameCounter = -1;
        }
    }
    FrameCounter = static_cast<std::int16_t>(FrameCounter + 1);
}

void FrameProcessor::requestCapture(bool original, bool processed, bool densitogram)
{
    if (original) SaveOriginalPending = true;
    if (processed) SaveProcessedPending = true;
    if (densitogram) SaveDensitogramPending = true;
}

void FrameProcessor::resetAverage()
{
    AverageCount = 0;
    std::fill(SumRed.begin(), SumRed.end(), 0);
    std::fill(SumGreen.begin(), SumGreen.end(), 0);
    std::fill(SumBlue.begin(), SumBlue.end(), 0);
}

void FrameProcessor::takeReference(const QImage& frame)
{
    if (frame.width() != w_ || frame.height() != h_ || frame.format() != QImage::Format_RGB32) return;
    for (int y = 0; y < h_; ++y) std::copy_n(lineOf(frame, y), w_, reference_.data() + std::int64_t(y) * w_);
    referenceValid_ = true;
}

FrameTickResult FrameProcessor::tick(QImage& frame, const FrameSettings& s)
{
    FrameTickResult r;
    if (frame.isNull() || frame.width() != w_ || frame.height() != h_ || frame.format() != QImage::Format_RGB32)
        return r;
    // The frame is written in place: it stops sharing its pixels with copies before any pass.
    if (frame.bits() == nullptr) return r;
    const bool average = s.average;
    const bool firstOfAverage = !average || AverageCount == 0;

    // Original frame.
    if (SaveOriginalPending && firstOfAverage) {
        attempt(r, "Orvantica: Assign to clipboard error", [&] {
            r.original = frame.copy();
            if (r.original.isNull()) throw std::bad_alloc();
        });
        r.saveOriginal = !r.original.isNull();
        SaveOriginalPending = false;
    }

    // Densitogram of the frame as grabbed.
    if (s.densitogram && firstOfAverage) {
        const int y = std::clamp(s.densitogramRow, 0, h_ - 1);
        const std::uint32_t* p = lineOf(frame, y);
        DensitogramRows& d = r.densitogram;
        d.luminance = s.luminanceDensitogram;
        d.red.resize(w_);
        if (!d.luminance) {
            d.green.resize(w_);
            d.blue.resize(w_);
        }
        for (int x = 0; x < w_; ++x) {
            if (d.luminance) {
                d.red[x] = frameLuminance(redOf(p[x]), greenOf(p[x]), blueOf(p[x]));
            } else {
                d.red[x] = static_cast<std::uint8_t>(redOf(p[x]));
                d.green[x] = static_cast<std::uint8_t>(greenOf(p[x]));
                d.blue[x] = static_cast<std::uint8_t>(blueOf(p[x]));
            }
        }
        r.densitogramDrawn = true;
        if (SaveDensitogramPending) {
            r.saveDensitogram = true;
            r.densitogramNewStamp = !SaveOriginalPending;
            SaveDensitogramPending = false;
        }
    }

    // "Uniform", "CDF" (not while averaging: it works on the averaged frame then) and the
    // palette's gamma curve, as tables per channel.
    const ByteTable identity = identityTable();
    ChannelTables uniform{identity, identity, identity};
    ChannelTables cdf{identity, identity, identity};
    const bool cdfNow = s.cdf && !average;
    ChannelHistograms histograms{};
    if (s.uniform || cdfNow) histograms = histogramsOf(frame);
    if (s.uniform)
        attempt(r, "Orvantica: Uniform histogram optimization error", [&] {
            for (int c = 0; c < 3; ++c) uniform[c] = uniformTable(histograms[c]);
        });
    if (cdfNow)
        attempt(r, "Orvantica: CDF error", [&] {
            const std::int64_t total = std::int64_t(w_) * h_;
            for (int c = 0; c < 3; ++c) cdf[c] = cdfTable(mappedHistogram(histograms[c], uniform[c]), total);
        });

    PassPlan plan;
    plan.palette = s.palette;
    ByteTable curve = identity;
    const long double g = gammaOfSlider(s.gamma);
    const char* paletteError = s.palette == FramePalette::Rgb         ? "Orvantica: RGB gamma correction error"
                               : s.palette == FramePalette::Grayscale ? "Orvantica: Grayscale gamma correction error"
                                                                      : "Orvantica: Pseudo-color palette error";
    attempt(r, paletteError, [&] {
        if (s.gamma != 0) curve = gammaTable(g);
        for (int c = 0; c < 3; ++c) {
            plan.top[c] = composed(curve, uniform[c]);
            plan.lines[c] = cdfNow ? composed(curve, composed(cdf[c], uniform[c])) : plan.top[c];
        }
    });
    plan.pseudo[0] = &s.pseudoRed;
    plan.pseudo[1] = &s.pseudoGreen;
    plan.pseudo[2] = &s.pseudoBlue;

    if (!average) {
        // Motion detection in the same pass, after the palette.
        planMotion(plan, s);
        const bool mapped = s.uniform || cdfNow || s.gamma != 0 || s.palette != FramePalette::Rgb;
        if (mapped || s.motion) recordMotion(plan, runPass(frame, plan), s, r);
        r.completed = true;
    } else {
        if (s.uniform || s.gamma != 0 || s.palette != FramePalette::Rgb) runPass(frame, plan);
        attempt(r, "Orvantica: Noise filtering error", [&] { averageStep(frame, s, r); });
    }

    if (r.completed && SaveProcessedPending) {
        r.saveProcessed = true;
        r.processedNewStamp = !SaveOriginalPending && !SaveDensitogramPending;
        SaveProcessedPending = false;
    }
    return r;
}

void FrameProcessor::averageStep(QImage& frame, const FrameSettings& s, FrameTickResult& r)
{
    AverageCount += 1;
    const int w = w_, h = h_;
    std::int32_t* sr = SumRed.data();
    std::int32_t* sg = SumGreen.data();
    std::int32_t* sb = SumBlue.data();
    // Each scan line's sums are touched by one iteration only.
#pragma omp parallel for schedule(static) if (worthThreads(frame))
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* p = lineOf(frame, y);
        const std::int64_t o = std::int64_t(y) * w;
        for (int x = 0; x < w; ++x) {
            sr[o + x] += redOf(p[x]);
            sg[o + x] += greenOf(p[x]);
            sb[o + x] += blueOf(p[x]);
        }
    }
    const int n = std::max(s.averageFrames, 1);
    if (AverageCount < n) return;

    // round(sum / n) per channel from a table over every sum the count can reach (the count
    // exceeds n only when n was lowered during an average; such means are limited to 255).
    std::vector<std::uint8_t> mean(std::size_t(AverageCount) * 255 + 1);
    for (std::size_t v = 0; v < mean.size(); ++v) mean[v] = roundToByte(static_cast<long double>(v) / n);
    const std::uint8_t* m = mean.data();
#pragma omp parallel for schedule(static) if (worthThreads(frame))
    for (int y = 0; y < h; ++y) {
        std::uint32_t* p = lineOf(frame, y);
        const std::int64_t o = std::int64_t(y) * w;
        for (int x = 0; x < w; ++x) {
            p[x] = pixelOf(m[sr[o + x]], m[sg[o + x]], m[sb[o + x]]);
            sr[o + x] = sg[o + x] = sb[o + x] = 0;
        }
    }
    AverageCount = 0;
    cdfAndMotion(frame, s, s.cdf, r);
    r.completed = true;
}

void FrameProcessor::cdfAndMotion(QImage& frame, const FrameSettings& s, bool cdf, FrameTickResult& r)
{
    const ByteTable identity = identityTable();
    PassPlan plan;
    plan.top = {identity, identity, identity};
    plan.lines = plan.top;
    if (cdf)
        attempt(r, "Orvantica: CDF error", [&] {
            const ChannelHistograms histograms = histogramsOf(frame);
            const std::int64_t total = std::int64_t(w_) * h_;
            for (int c = 0; c < 3; ++c) plan.lines[c] = cdfTable(histograms[c], total);
        });
    planMotion(plan, s);
    if (!cdf && !s.motion) return;
    recordMotion(plan, runPass(frame, plan), s, r);
}

void FrameProcessor::planMotion(PassPlan& plan, const FrameSettings& s)
{
    if (!s.motion) return;
    // The first frame after switching on, connecting or a new size only sets the reference.
    plan.motion = referenceValid_ ? PassPlan::Motion::Compare : PassPlan::Motion::StoreOnly;
    plan.threshold = s.threshold;
    plan.reference = reference_.data();
}

void FrameProcessor::recordMotion(const PassPlan& plan, std::int64_t changed, const FrameSettings& s,
                                  FrameTickResult& r)
{
    if (plan.motion == PassPlan::Motion::Off) return;
    referenceValid_ = true;
    if (plan.motion != PassPlan::Motion::Compare) return;
    r.motionCompared = true;
    r.changedPixels = changed;
    r.changedPercent = motionPercentOf(changed, w_, h_);
    // changed / area × 100 ≥ p, compared exactly in integers.
    r.fire = s.captureOnMotion && changed * 100 >= std::int64_t(s.motionPercent) * motionArea(w_, h_);
}

// ---- Overlays ----

QString frameInfoText(const QDateTime& now, bool time, bool date, bool processingInfo, int gammaSlider,
                      bool uniform, bool average, int averageFrames, bool customText, const QString& custom)
{
    QString text;
    if (time) text += timeText(now.time());
    if (date) text += QStringLiteral("  ") + dateText(now.date());
    if (processingInfo) {
        text += QStringLiteral("   G:") + formatFixed(gammaOfSlider(gammaSlider), 2);
        if (uniform) text += QStringLiteral("  HiOpt ");
        if (average) text += QStringLiteral("  Avg. ") + QString::number(averageFrames) + QStringLiteral(" fms");
    }
    if (customText) text += QStringLiteral("   ") + custom;
    return text;
}

void drawFrameOverlays(QImage& frame, const OverlaySettings& o)
{
    if (frame.isNull()) return;
    const bool anyText = (o.showInfo && !o.infoText.isEmpty()) || o.showFps;
    const bool marker = o.marker && o.markerRow >= 0 && o.markerRow < frame.height();
    if (!anyText && !marker && !o.centerMark) return;

    QPainter painter(&frame);
    if (anyText) {
        QFont font = painter.font();
        font.setPointSize(o.fontSize);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const QBrush background(o.backgroundColour, o.hatchedBackground ? Qt::CrossPattern : Qt::SolidPattern);
        const auto write = [&](int x, int y, const QString& text) {
            const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
            painter.fillRect(box, background);
            painter.setPen(o.fontColour);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        };
        if (o.showInfo) write(10, 10, o.infoText);
        if (o.showFps) write(10, frame.height() - 30, o.fpsText);
    }
    if (marker) painter.fillRect(QRect(0, o.markerRow, frame.width(), 1), QColor(255, 0, 0));
    if (o.centerMark) {
        const int cx = frame.width() / 2, cy = frame.height() / 2;
        painter.setPen(QPen(QColor(255, 0, 0), 1));
        painter.drawLine(cx - 10, cy, cx + 10, cy);
        painter.drawLine(cx, cy - 10, cx, cy + 10);
    }
}

} // namespace orv
