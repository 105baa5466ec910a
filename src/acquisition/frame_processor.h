// One tick of the video capture window's frame processing, without widgets: the frame rate
// figure, the saves due, the densitogram row, "Uniform", "CDF", the gamma curve with the RGB,
// grey or pseudo-colour palette, motion detection and the running average, in that order, on a
// 32-bit frame (QImage::Format_RGB32: blue, green, red, 255 per pixel, scan line 0 on top).
//
// Per-value maps ("Uniform", "CDF", the gamma curve) are 256-entry tables per channel, built once
// per tick and applied together in one pass over the scan lines, which gives the same values as
// one pass per step: every step before the palette maps a channel value to a channel value.
// The buffers (sums, motion reference) are allocated once per frame size.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace orv {

enum class FramePalette { Rgb, Grayscale, PseudoColor };

using ByteTable = std::array<std::uint8_t, 256>;

// The controls a tick reads.
struct FrameSettings {
    bool fps = false;                 // "fps"
    bool uniform = false;             // "Uniform"
    bool cdf = false;                 // "CDF"
    int gamma = 0;                    // gamma slider −50..50
    FramePalette palette = FramePalette::Rgb;
    ByteTable pseudoRed{}, pseudoGreen{}, pseudoBlue{};
    bool average = false;             // "average"
    int averageFrames = 2;            // "frames" 2..20
    bool motion = false;              // "active"
    int threshold = 20;               // 2..255
    bool captureOnMotion = false;     // "capture on motion detection with thresold"
    int motionPercent = 2;            // 1..100
    bool densitogram = false;         // "show densitogram"
    bool luminanceDensitogram = false;
    int densitogramRow = 0;
};

// The values of one scan line: red, green and blue, or (luminance) the luminance in `red`.
struct DensitogramRows {
    bool luminance = false;
    std::vector<std::uint8_t> red, green, blue;
};

struct FrameTickResult {
    // The frame as grabbed, to be saved as "_ori.bmp" (with the stamp of "Capture").
    bool saveOriginal = false;
    QImage original;
    // The densitogram row of the frame as grabbed; saved as "_dens.bmp" when due, with a new
    // stamp when `densitogramNewStamp`.
    bool densitogramDrawn = false;
    DensitogramRows densitogram;
    bool saveDensitogram = false;
    bool densitogramNewStamp = false;
    // Motion detection ran on this frame (a frame that only set the reference counts nothing).
    bool motionCompared = false;
    std::int64_t changedPixels = 0;
    double changedPercent = 0;
    bool fire = false;
    // A finished frame: the window draws the overlays, shows it and then saves it as
    // "_proc.bmp" when due (with a new stamp when `processedNewStamp`). False on ticks that do
    // not complete an average.
    bool completed = false;
    bool saveProcessed = false;
    bool processedNewStamp = false;
    // Failed steps, as their messages; a failed motion detection switches it off.
    QStringList failures;
    bool motionFailed = false;
};

struct PassPlan;

class FrameProcessor {
public:
    // The frame size the buffers are made for; a new size re-creates the sums and the motion
    // reference (the next frame only sets the reference) and restarts the average. True when
    // the size changed.
    bool setFrameSize(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // The frame rate figure, counted once per tick before the frame is grabbed; `nowMs` is a
    // monotonic time in milliseconds. Every 30 counted ticks while `fps` is on, FpsText becomes
    // the rate over the whole elapsed time ("25.00 fps"), divided by the frame count of the
    // average when `average` is on; an elapsed time of 0 leaves FpsText as it was.
    void countFrame(bool fps, bool average, int averageFrames, std::int64_t nowMs);
    // Starts the measurement anew (the "fps" box was ticked).
    void restartFps() { FrameCounter = 0; }

    // Processes `frame` (Format_RGB32, of the size set) in place, steps 4 to 10.
    FrameTickResult tick(QImage& frame, const FrameSettings& settings);

    // "Capture": the saves wanted at the next frames.
    void requestCapture(bool original, bool processed, bool densitogram);
    bool savePending() const { return SaveOriginalPending || SaveProcessedPending || SaveDensitogramPending; }

    // Restarts the average with zeroed sums.
    void resetAverage();
    // Forgets the motion reference: the next compared frame only sets it.
    void resetMotionReference() { referenceValid_ = false; }
    // Takes `frame` as the motion reference.
    void takeReference(const QImage& frame);
    bool referenceValid() const { return referenceValid_; }

    std::int16_t FrameCounter = 0;
    QString FpsText;
    std::int32_t AverageCount = 0;
    bool SaveOriginalPending = false;
    bool SaveProcessedPending = false;
    bool SaveDensitogramPending = false;

private:
    // One finished frame's remaining steps: CDF on scan lines 1.. (when `cdf`) and motion.
    void cdfAndMotion(QImage& frame, const FrameSettings& settings, bool cdf, FrameTickResult& r);
    void planMotion(PassPlan& plan, const FrameSettings& settings);
    void recordMotion(const PassPlan& plan, std::int64_t changed, const FrameSettings& settings, FrameTickResult& r);
    void averageStep(QImage& frame, const FrameSettings& settings, FrameTickResult& r);

    int w_ = 0, h_ = 0;
    // SumRed, SumGreen, SumBlue of the running average, pixel by pixel in scan-line order.
    std::vector<std::int32_t> SumRed, SumGreen, SumBlue;
    // PrevRed, PrevGreen, PrevBlue of motion detection, packed as the frame's 32-bit pixels.
    std::vector<std::uint32_t> reference_;
    bool referenceValid_ = false;
    std::int64_t fpsStartMs_ = 0;
};

// ---- The steps' building blocks, also used by the benchmark and the tests ----

// round(0.3 R + 0.59 G + 0.11 B) in extended precision, halves to even.
std::uint8_t frameLuminance(unsigned r, unsigned g, unsigned b);
// g = slider / 50 + 1.
long double gammaOfSlider(int slider);
// v' = round(((1 − g) x² + g x) × 255), x = v / 255, for every v.
ByteTable gammaTable(long double g);
// "Uniform" of one channel from its histogram: round((v − min) × 255 / (max − min)), or 0 for
// a constant channel.
ByteTable uniformTable(const std::array<std::int64_t, 256>& histogram);
// "CDF" of one channel from its histogram of `total` values: round(c(v) × 255), c the
// cumulative share of values up to v.
ByteTable cdfTable(const std::array<std::int64_t, 256>& histogram, std::int64_t total);
// Motion share in percent: changed / ((W − 1) × (H − 1)) × 100, over W × H when W or H is 1.
double motionPercentOf(std::int64_t changed, int width, int height);

// What DrawOverlays writes and draws.
struct OverlaySettings {
    QString infoText;
    bool showInfo = false;
    QString fpsText;
    bool showFps = false;
    bool marker = false;
    int markerRow = 0;
    bool centerMark = false;
    QColor fontColour{0, 225, 0};
    QColor backgroundColour{0, 0, 0};
    int fontSize = 12;
    bool hatchedBackground = false;
};

// The information line: the time; two blanks and the date; three blanks, "G:" g with two
// decimals, "  HiOpt " and "  Avg. " n " fms"; three blanks and the custom text; each part only
// when its box is checked.
QString frameInfoText(const QDateTime& now, bool time, bool date, bool processingInfo, int gammaSlider,
                      bool uniform, bool average, int averageFrames, bool customText, const QString& custom);

// Writes the information line at (10, 10) and the frame rate at (10, H − 30) on the background
// colour (solid, or cross-hatched), paints the marker row red and draws the red centre cross.
void drawFrameOverlays(QImage& frame, const OverlaySettings& overlay);

} // namespace orv
