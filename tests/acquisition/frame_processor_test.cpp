// Frame processing of video capture: the steps of one tick on small frames, checked against a
// numpy model of each step (tests/reference/video_frame_check.py), and the cases the model
// cannot see (saves due, stamps, fps figure, motion share and firing, size changes).

#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "acquisition/frame_processor.h"
#include "support/reference.h"

using namespace orv;

namespace {

QImage makeFrame(int w, int h, const std::function<QRgb(int x, int y)>& pixel)
{
    QImage f(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f.setPixel(x, y, pixel(x, y));
    return f;
}

QImage randomFrame(int w, int h, std::mt19937& rng, int lo = 0, int hi = 255)
{
    std::uniform_int_distribution<int> d(lo, hi);
    return makeFrame(w, h, [&](int, int) { return qRgb(d(rng), d(rng), d(rng)); });
}

// The bytes red, green, blue of every pixel, scan line 0 first.
QByteArray rgbBytes(const QImage& f)
{
    QByteArray out;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const QRgb p = f.pixel(x, y);
            out.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
        }
    return out;
}

// Runs `frames` through a processor with `s` and writes one case of the numpy check: the input
// and output of every tick with what the tick reported.
QJsonObject runCase(const QString& folder, const QString& name, const FrameSettings& s,
                    const std::vector<QImage>& frames)
{
    FrameProcessor p;
    p.setFrameSize(frames.front().width(), frames.front().height());
    QJsonArray ticks;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        QImage f = frames[i];
        const QString in = QStringLiteral("%1_%2_in.rgb").arg(name).arg(i);
        const QString out = QStringLiteral("%1_%2_out.rgb").arg(name).arg(i);
        QFile fi(folder + QLatin1Char('/') + in);
        EXPECT_TRUE(fi.open(QIODevice::WriteOnly));
        fi.write(rgbBytes(f));
        const FrameTickResult r = p.tick(f, s);
        EXPECT_TRUE(r.failures.isEmpty());
        QFile fo(folder + QLatin1Char('/') + out);
        EXPECT_TRUE(fo.open(QIODevice::WriteOnly));
        fo.write(rgbBytes(f));
        ticks.append(QJsonObject{{"in", in},
                                 {"out", out},
                                 {"completed", r.completed},
                                 {"compared", r.motionCompared},
                                 {"changed", double(r.changedPixels)},
                                 {"percent", r.changedPercent},
                                 {"fire", r.fire}});
    }
    QJsonArray pseudo;
    for (int v = 0; v < 256; ++v) pseudo.append(QJsonArray{s.pseudoRed[v], s.pseudoGreen[v], s.pseudoBlue[v]});
    const char* palettes[] = {"rgb", "grey", "pseudo"};
    return QJsonObject{{"name", name},
                       {"width", frames.front().width()},
                       {"height", frames.front().height()},
                       {"uniform", s.uniform},
                       {"cdf", s.cdf},
                       {"gamma", s.gamma},
                       {"palette", palettes[int(s.palette)]},
                       {"pseudo", pseudo},
                       {"average", s.average},
                       {"frames", s.averageFrames},
                       {"motion", s.motion},
                       {"threshold", s.threshold},
                       {"capture", s.captureOnMotion},
                       {"percent", s.motionPercent},
                       {"ticks", ticks}};
}

TEST(FrameProcessor, StepsMatchTheNumpyModel)
{
    const QString folder = test::referenceWorkFolder(QStringLiteral("video_frames"));
    std::mt19937 rng(34);
    QJsonArray cases;
    const auto add = [&](const char* name, const FrameSettings& s, const std::vector<QImage>& frames) {
        cases.append(runCase(folder, QString::fromLatin1(name), s, frames));
    };

    // "Uniform": red spans 40..200, green is constant, blue random.
    const QImage spread = makeFrame(8, 6, [&](int x, int y) {
        return qRgb(40 + (x + 8 * y) * 160 / 47, 77, int(rng() % 256));
    });
    FrameSettings uniform;
    uniform.uniform = true;
    add("uniform", uniform, {spread});

    // "CDF" (with its ties at 8 × 6), scan line 0 untouched.
    FrameSettings cdf;
    cdf.cdf = true;
    add("cdf", cdf, {randomFrame(8, 6, rng, 0, 15)});
    FrameSettings both = cdf;
    both.uniform = true;
    both.gamma = 25;
    add("uniform_cdf_gamma", both, {randomFrame(8, 6, rng, 30, 180)});

    // Gamma and palettes: slider 0 keeps RGB as it is, "Grayscale" still converts.
    for (int gamma : {0, 25, -30, 50, -50}) {
        for (FramePalette palette : {FramePalette::Rgb, FramePalette::Grayscale, FramePalette::PseudoColor}) {
            FrameSettings s;
            s.gamma = gamma;
            s.palette = palette;
            for (int v = 0; v < 256; ++v) {
                s.pseudoRed[v] = std::uint8_t(255 - v);
                s.pseudoGreen[v] = std::uint8_t(v * 7);
                s.pseudoBlue[v] = std::uint8_t(rng());
            }
            const QString name = QStringLiteral("gamma%1_palette%2").arg(gamma + 50).arg(int(palette));
            cases.append(runCase(folder, name, s, {randomFrame(8, 6, rng)}));
        }
    }

    // Average of 4 with CDF and motion on the averaged frame: the picture changes every fourth
    // tick; the first average only sets the motion reference.
    FrameSettings avg;
    avg.average = true;
    avg.averageFrames = 4;
    avg.cdf = true;
    avg.uniform = true;
    avg.motion = true;
    avg.threshold = 10;
    avg.captureOnMotion = true;
    avg.motionPercent = 20;
    std::vector<QImage> sequence;
    for (int i = 0; i < 8; ++i) sequence.push_back(randomFrame(8, 6, rng, i < 4 ? 0 : 100, i < 4 ? 120 : 255));
    add("average4", avg, sequence);

    // Motion alone over three frames, and a 1 × 5 frame through every step.
    FrameSettings motion;
    motion.motion = true;
    motion.threshold = 20;
    motion.captureOnMotion = true;
    motion.motionPercent = 30;
    const QImage still = randomFrame(8, 6, rng);
    QImage moved = still;
    for (int i = 0; i < 20; ++i) moved.setPixel(int(rng() % 8), int(rng() % 6), qRgb(int(rng() % 256), 0, 255));
    add("motion", motion, {still, moved, moved});
    FrameSettings all = motion;
    all.uniform = true;
    all.cdf = true;
    all.gamma = -20;
    all.palette = FramePalette::Grayscale;
    add("one_by_five", all, {randomFrame(1, 5, rng), randomFrame(1, 5, rng), randomFrame(1, 5, rng)});

    QFile index(folder + QStringLiteral("/cases.json"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(QJsonDocument(cases).toJson());
    index.close();
    const auto r = test::runReferenceCheck(QStringLiteral("video_frame_check.py"), {folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

TEST(FrameProcessor, MotionShareOfAFrame)
{
    // 76 changed pixels of 320 × 240 are 76 / (319 × 239) × 100 ≈ 0.0997 %; a frame one pixel
    // wide or high counts against W × H.
    EXPECT_NEAR(motionPercentOf(76, 320, 240), 0.0997, 5e-5);
    EXPECT_DOUBLE_EQ(motionPercentOf(2, 1, 5), 40.0);
    EXPECT_DOUBLE_EQ(motionPercentOf(3, 6, 1), 50.0);

    FrameProcessor p;
    p.setFrameSize(320, 240);
    FrameSettings s;
    s.motion = true;
    s.threshold = 20;
    s.captureOnMotion = true;
    s.motionPercent = 1;
    QImage black = makeFrame(320, 240, [](int, int) { return qRgb(0, 0, 0); });
    QImage f = black;
    FrameTickResult r = p.tick(f, s);
    EXPECT_FALSE(r.motionCompared) << "the first frame only sets the reference";
    EXPECT_FALSE(r.fire);
    f = black;
    for (int i = 0; i < 76; ++i) f.setPixel(i, 100, qRgb(0, 21, 0));
    r = p.tick(f, s);
    EXPECT_TRUE(r.motionCompared);
    EXPECT_EQ(r.changedPixels, 76);
    EXPECT_NEAR(r.changedPercent, 0.0997, 5e-5);
    EXPECT_FALSE(r.fire);
    // Changed pixels are painted (luminance, 0, 0); the reference took their values before.
    EXPECT_EQ(f.pixel(0, 100), qRgb(12, 0, 0));
    f = black;
    r = p.tick(f, s);
    EXPECT_EQ(r.changedPixels, 76) << "compared with the unpainted values";

    // 1 % exactly fires: 763 of 319 × 239 = 76241 is 1.0008 %, 762 is 0.9995 %.
    for (const auto& [count, fires] : {std::pair{762, false}, std::pair{763, true}}) {
        p.resetMotionReference();
        QImage a = black;
        p.tick(a, s);
        QImage b = black;
        for (int i = 0; i < count; ++i) b.setPixel(i % 320, i / 320, qRgb(255, 255, 255));
        EXPECT_EQ(p.tick(b, s).fire, fires) << count;
    }
}

TEST(FrameProcessor, SavesFollowTheStepsAndTheAverage)
{
    FrameProcessor p;
    p.setFrameSize(4, 3);
    FrameSettings s;
    s.densitogram = true;
    s.densitogramRow = 7;  // beyond the frame: the last row
    const QImage grabbed = makeFrame(4, 3, [](int x, int y) { return qRgb(x * 10, y * 20, 5); });

    p.requestCapture(true, true, false);
    p.SaveDensitogramPending = true;
    QImage f = grabbed;
    FrameTickResult r = p.tick(f, s);
    EXPECT_TRUE(r.saveOriginal);
    EXPECT_EQ(r.original, grabbed);
    EXPECT_TRUE(r.saveDensitogram);
    EXPECT_TRUE(r.densitogramNewStamp) << "the original was saved at this tick already";
    EXPECT_EQ(r.densitogram.red, (std::vector<std::uint8_t>{0, 10, 20, 30}));
    EXPECT_EQ(r.densitogram.green, (std::vector<std::uint8_t>{40, 40, 40, 40}));
    EXPECT_TRUE(r.saveProcessed);
    EXPECT_TRUE(r.processedNewStamp);
    EXPECT_FALSE(p.savePending());

    // Averaging 3 frames: the original is taken at the first frame of an average, the
    // processed frame when the average completes.
    s.average = true;
    s.averageFrames = 3;
    s.luminanceDensitogram = true;
    p.resetAverage();
    p.tick(f = grabbed, s);
    p.requestCapture(true, true, false);
    std::vector<bool> originals, processed, completed;
    QImage mean;
    for (int i = 0; i < 6; ++i) {
        r = p.tick(f = grabbed, s);
        originals.push_back(r.saveOriginal);
        processed.push_back(r.saveProcessed);
        completed.push_back(r.completed);
        if (r.completed) mean = f;
    }
    EXPECT_EQ(completed, (std::vector<bool>{false, true, false, false, true, false}));
    EXPECT_EQ(originals, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(processed, (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(mean, grabbed) << "the mean of equal frames is the frame";
}

TEST(FrameProcessor, FrameRateOverTheWholeElapsedTime)
{
    FrameProcessor p;
    p.restartFps();
    // 30 intervals of 40 ms after the start: 25 fps; with an average of 5, 5 fps.
    for (int i = 0; i <= 30; ++i) p.countFrame(true, false, 2, 1000 + 40 * i);
    EXPECT_EQ(p.FpsText, QStringLiteral("25.00 fps"));
    for (int i = 0; i <= 30; ++i) p.countFrame(true, true, 5, 100000 + 30 * i);
    EXPECT_EQ(p.FpsText, QStringLiteral("6.67 fps"));
    // Longer than a minute: minutes count as well.
    for (int i = 0; i <= 30; ++i) p.countFrame(true, false, 2, 200000 + 3000 * i);
    EXPECT_EQ(p.FpsText, QStringLiteral("0.33 fps"));
    // A zero interval leaves the figure as it was.
    for (int i = 0; i <= 30; ++i) p.countFrame(true, false, 2, 500000);
    EXPECT_EQ(p.FpsText, QStringLiteral("0.33 fps"));
}

TEST(FrameProcessor, SizeChangeRecreatesSumsAndReference)
{
    FrameProcessor p;
    FrameSettings s;
    s.average = true;
    s.averageFrames = 2;
    s.motion = true;
    p.setFrameSize(640, 480);
    QImage small(640, 480, QImage::Format_RGB32);
    small.fill(qRgb(200, 200, 200));
    EXPECT_FALSE(p.tick(small, s).completed);
    EXPECT_TRUE(p.setFrameSize(1280, 720));
    EXPECT_EQ(p.AverageCount, 0);
    QImage large(1280, 720, QImage::Format_RGB32);
    large.fill(qRgb(10, 20, 30));
    QImage f = large;
    EXPECT_FALSE(p.tick(f, s).completed);
    const FrameTickResult r = p.tick(f = large, s);
    EXPECT_TRUE(r.completed);
    EXPECT_FALSE(r.motionCompared) << "a new size only sets the reference";
    EXPECT_EQ(f.pixel(1279, 719), qRgb(10, 20, 30));
    // A frame that does not match the buffers is left alone.
    QImage wrong = small;
    EXPECT_FALSE(p.tick(wrong, s).completed);
    EXPECT_EQ(wrong, small);
}

TEST(FrameProcessor, OverlaysAndInformationLine)
{
    const QDateTime at(QDate(2006, 7, 19), QTime(12, 0, 0));
    EXPECT_EQ(frameInfoText(at, false, false, true, 25, true, true, 4, true, QStringLiteral("M42")),
              QStringLiteral("   G:1.50  HiOpt   Avg. 4 fms   M42"));
    EXPECT_EQ(frameInfoText(at, false, false, false, 0, false, false, 2, false, QString()), QString());

    QImage f(64, 48, QImage::Format_RGB32);
    f.fill(qRgb(0, 0, 255));
    OverlaySettings o;
    o.marker = true;
    o.markerRow = 40;
    o.centerMark = true;
    o.showInfo = true;
    o.infoText = QStringLiteral("x");
    o.backgroundColour = QColor(0, 0, 0);
    drawFrameOverlays(f, o);
    EXPECT_EQ(f.pixel(5, 40), qRgb(255, 0, 0));
    EXPECT_EQ(f.pixel(32 - 10, 24), qRgb(255, 0, 0));
    EXPECT_EQ(f.pixel(32, 24 + 10), qRgb(255, 0, 0));
    EXPECT_EQ(f.pixel(10, 10), qRgb(0, 0, 0)) << "text on the background colour";
    // A cross-hatched background lets the frame show through between the lines.
    QImage h(64, 48, QImage::Format_RGB32);
    h.fill(qRgb(0, 0, 255));
    o.hatchedBackground = true;
    o.marker = o.centerMark = false;
    o.infoText = QStringLiteral("    ");
    drawFrameOverlays(h, o);
    QFont font;
    font.setPointSize(o.fontSize);
    const QFontMetrics metrics(font);
    int frameShows = 0, hatch = 0;
    for (int y = 10; y < 10 + metrics.height(); ++y)
        for (int x = 10; x < 10 + metrics.horizontalAdvance(o.infoText); ++x)
            (h.pixel(x, y) == qRgb(0, 0, 255) ? frameShows : hatch) += 1;
    EXPECT_GT(frameShows, 0);
    EXPECT_GT(hatch, 0);
}

} // namespace
