// The Qt Multimedia frame source without a camera: connecting fails with the window's box, and
// frames handed to its video sink in the pixel formats cameras deliver come out as the
// expected 32-bit RGB.

#include <QCheckBox>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <cstring>

#include "frame/forms.h"
#include "platform/video_source_qt.h"
#include "support/scripted_ui.h"

using namespace orv;

namespace {

// A w × h frame of `format`, its planes filled by `fill(plane, bytes, bytesPerLine, rows)`.
template <class Fill>
QVideoFrame handMade(QVideoFrameFormat::PixelFormat pixelFormat, int w, int h, Fill fill)
{
    QVideoFrameFormat format(QSize(w, h), pixelFormat);
    // Video range and BT.601, to match the values ycbcr below computes.
    format.setColorRange(QVideoFrameFormat::ColorRange_Video);
    format.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    QVideoFrame frame(format);
    // The planes can only be written while mapped; unmapping before the return leaves the written
    // bytes in the frame.
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    // One plane for XRGB and YUYV, two for NV12 (luma, then interleaved chroma).
    for (int p = 0; p < frame.planeCount(); ++p) fill(p, frame.bits(p), frame.bytesPerLine(p));
    frame.unmap();
    return frame;
}

// Limited-range BT.601 Y, Cb, Cr of an 8-bit RGB colour.
struct YCbCr {
    int y, cb, cr;
};
YCbCr ycbcr(int r, int g, int b)
{
    // Y spans 16 to 235 and Cb and Cr 16 to 240, rounded half up: mid grey 128 gives Y = 16 + 219
    // × 128 / 255 ≈ 125.9, so 126, and Cb = Cr = 128, as each chroma row's coefficients add up to
    // 0.
    const double y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
    const double cb = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
    const double cr = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
    return {int(y + 0.5), int(cb + 0.5), int(cr + 0.5)};
}

void expectNear(QRgb got, QRgb want, int tolerance, const char* what)
{
    // Each channel is compared on its own, so a failure names the channel.
    EXPECT_NEAR(qRed(got), qRed(want), tolerance) << what;
    EXPECT_NEAR(qGreen(got), qGreen(want), tolerance) << what;
    EXPECT_NEAR(qBlue(got), qBlue(want), tolerance) << what;
}

TEST(VideoSource, WithoutACameraConnectingFails)
{
    // The previous source is kept so it can be put back on both exits, including the skip.
    FrameSource* previous = setFrameSource(nullptr);
    if (!frameSource().devices().isEmpty()) {
        setFrameSource(previous);
        GTEST_SKIP() << "a camera is present";
    }
    test::scriptedUi().clear();
    Form26->JvSwitch1->setChecked(true);
    EXPECT_EQ(test::scriptedUi().texts(), QStringList{QStringLiteral("Orvantica: Connection error")});
    EXPECT_FALSE(Form26->JvSwitch1->isChecked());
    EXPECT_FALSE(Form26->Timer2->isActive());
    EXPECT_FALSE(frameSource().isConnected());
    // Preset to Ready so the checks below see latestFrame overwrite it.
    FrameStatus status = FrameStatus::Ready;
    EXPECT_TRUE(frameSource().latestFrame(&status).isNull());
    EXPECT_EQ(status, FrameStatus::NoFrameYet);
    setFrameSource(previous);
}

TEST(VideoSource, SinkFramesBecomeRgb32)
{
    QtFrameSource source;
    ASSERT_NE(source.videoSink(), nullptr);
    // Four colours in the four quarters of a 16 × 8 frame (each 2 × 2 block one colour, as the
    // chroma of NV12 covers 2 × 2 pixels).
    const QRgb colours[4] = {qRgb(200, 40, 40), qRgb(40, 180, 60), qRgb(30, 60, 220), qRgb(128, 128, 128)};
    // x of 8 or more adds 1 and y of 4 or more adds 2: pixel (10, 5) takes index 3, the grey.
    const auto colourAt = [&](int x, int y) { return colours[(x >= 8 ? 1 : 0) + (y >= 4 ? 2 : 0)]; };
    constexpr int W = 16, H = 8;

    struct Case {
        const char* name;
        QVideoFrame frame;
        int tolerance;
    };
    // XRGB must come through exactly; the YUV formats may be off by 3 per channel through rounding
    // in the conversions.
    const Case cases[] = {
        {"XRGB",
         handMade(QVideoFrameFormat::Format_XRGB8888, W, H,
                  [&](int, uchar* bits, int stride) {
                      for (int y = 0; y < H; ++y)
                          for (int x = 0; x < W; ++x) {
                              uchar* p = bits + y * stride + 4 * x;
                              const QRgb c = colourAt(x, y);
                              // Bytes in memory order X, R, G, B, the padding byte set to 255.
                              p[0] = 255;
                              p[1] = uchar(qRed(c));
                              p[2] = uchar(qGreen(c));
                              p[3] = uchar(qBlue(c));
                          }
                  }),
         0},
        {"YUYV",
         handMade(QVideoFrameFormat::Format_YUYV, W, H,
                  [&](int, uchar* bits, int stride) {
                      for (int y = 0; y < H; ++y)
                          for (int x = 0; x < W; x += 2) {
                              const QRgb c = colourAt(x, y);
                              const YCbCr v = ycbcr(qRed(c), qGreen(c), qBlue(c));
                              uchar* p = bits + y * stride + 2 * x;
                              p[0] = uchar(v.y);
                              p[1] = uchar(v.cb);
                              p[2] = uchar(v.y);
                              p[3] = uchar(v.cr);
                          }
                  }),
         3},
        {"NV12",
         handMade(QVideoFrameFormat::Format_NV12, W, H,
                  [&](int plane, uchar* bits, int stride) {
                      if (plane == 0) {
                          for (int y = 0; y < H; ++y)
                              for (int x = 0; x < W; ++x) {
                                  const QRgb c = colourAt(x, y);
                                  bits[y * stride + x] = uchar(ycbcr(qRed(c), qGreen(c), qBlue(c)).y);
                              }
                          return;
                      }
                      // The chroma plane has half the rows and columns, each Cb Cr pair taken from
                      // the top-left pixel of its 2 × 2 block.
                      for (int y = 0; y < H / 2; ++y)
                          for (int x = 0; x < W / 2; ++x) {
                              const QRgb c = colourAt(2 * x, 2 * y);
                              const YCbCr v = ycbcr(qRed(c), qGreen(c), qBlue(c));
                              bits[y * stride + 2 * x] = uchar(v.cb);
                              bits[y * stride + 2 * x + 1] = uchar(v.cr);
                          }
                  }),
         3},
    };

    FrameStatus status = FrameStatus::Ready;
    // Before any frame reaches the sink there is no picture.
    EXPECT_TRUE(source.latestFrame(&status).isNull());
    EXPECT_EQ(status, FrameStatus::NoFrameYet);
    for (const Case& c : cases) {
        // The frame goes straight into the sink, as a camera's frames would.
        source.videoSink()->setVideoFrame(c.frame);
        const QImage picture = source.latestFrame(&status);
        ASSERT_EQ(status, FrameStatus::Ready) << c.name;
        ASSERT_EQ(picture.format(), QImage::Format_RGB32) << c.name;
        ASSERT_EQ(picture.size(), QSize(W, H)) << c.name;
        EXPECT_EQ(source.frameSize(), QSize(W, H)) << c.name;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) expectNear(picture.pixel(x, y), colourAt(x, y), c.tolerance, c.name);
    }
    // Disconnecting forgets the frame.
    source.disconnectDevice();
    EXPECT_TRUE(source.latestFrame(&status).isNull());
    EXPECT_EQ(status, FrameStatus::NoFrameYet);
}

} // namespace
