// A frame source that serves scripted pictures, for tests: no camera, no preview widget.
#pragma once

#include <QImage>
#include <QStringList>

#include <deque>

#include "platform/video_source.h"

namespace orv {

class FakeFrameSource final : public FrameSource {
public:
    // Scripted behaviour.
    QList<VideoDevice> deviceList{{QStringLiteral("Fake camera"), QStringLiteral("/dev/video0")}};
    QList<VideoFormat> formatList;
    bool connectFails = false;
    bool disconnectFails = false;
    // latestFrame() reports a device error, or a frame it cannot convert.
    bool deviceFails = false;
    bool conversionFails = false;
    // Pictures served by latestFrame(): the front one is served and dropped while more follow;
    // the last one stays (a camera keeps delivering its latest frame).
    std::deque<QImage> frames;

    // What happened, as text: "connect", "connect failed", "disconnect", "format 2",
    // "device 1", "preview on", "preview off".
    QStringList calls;
    bool connected = false;
    int chosenFormat = -1;
    int grabs = 0;  // calls of latestFrame()

    // Queues `count` copies of a w × h picture filled with `colour`.
    void queueFilled(int w, int h, QRgb colour, int count = 1);

    QList<VideoDevice> devices() const override { return deviceList; }
    void chooseDevice(int index) override;
    bool connectDevice() override;
    bool disconnectDevice() override;
    bool isConnected() const override { return connected; }
    QList<VideoFormat> formats() const override { return connected ? formatList : QList<VideoFormat>(); }
    bool setFormat(int index) override;
    QSize frameSize() const override;
    QImage latestFrame(FrameStatus* status = nullptr) override;
    QWidget* takePreviewWidget() override { return nullptr; }
    void setPreviewing(bool on) override;
};

// Installs a FakeFrameSource for the lifetime of the object.
class ScopedFakeFrameSource {
public:
    ScopedFakeFrameSource() : previous_(setFrameSource(&source)) {}
    ~ScopedFakeFrameSource() { setFrameSource(previous_); }
    ScopedFakeFrameSource(const ScopedFakeFrameSource&) = delete;
    ScopedFakeFrameSource& operator=(const ScopedFakeFrameSource&) = delete;

    FakeFrameSource source;

private:
    FrameSource* previous_;
};

} // namespace orv
