// The frame source of the program: a camera through Qt Multimedia (its GStreamer back end on
// Linux). A QMediaCaptureSession joins the QCamera to a QVideoWidget, the live preview; the
// widget's video sink keeps only the latest frame, which latestFrame() converts to RGB32 when
// the window asks for it, so frames that no tick takes are never converted.
#pragma once

#include <QMediaCaptureSession>
#include <QPointer>
#include <QVideoFrame>

#include <memory>

#include "platform/video_source.h"

class QCamera;
class QVideoSink;
class QVideoWidget;

namespace orv {

class QtFrameSource final : public FrameSource {
public:
    QtFrameSource();
    ~QtFrameSource() override;

    QList<VideoDevice> devices() const override;
    void chooseDevice(int index) override;
    bool connectDevice() override;
    bool disconnectDevice() override;
    bool isConnected() const override;
    QList<VideoFormat> formats() const override;
    bool setFormat(int index) override;
    QSize frameSize() const override;
    QImage latestFrame(FrameStatus* status = nullptr) override;
    QWidget* takePreviewWidget() override;
    void setPreviewing(bool on) override;

    // The sink whose frames latestFrame() converts (tests hand it frames of their own).
    QVideoSink* videoSink() const;

private:
    void keepFrame(const QVideoFrame& frame);

    QMediaCaptureSession session_;
    std::unique_ptr<QCamera> camera_;
    QPointer<QVideoWidget> widget_;
    bool widgetTaken_ = false;
    QVideoFrame latest_;
    bool deviceFailed_ = false;
    QString chosenId_;  // empty: the default device
};

} // namespace orv
