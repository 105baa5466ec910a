// The source of live video frames for the video capture window: a camera (any V4L2 device, such
// as a UVC webcam at /dev/video0) through Qt Multimedia, or, in tests, scripted pictures.
//
// The window connects the source, shows its live preview, and at every frame tick takes the
// latest frame as a 32-bit picture (QImage::Format_RGB32: bytes blue, green, red, 255 per pixel).
// Frames never pass through the clipboard. The program installs the Qt Multimedia source on
// first use (video_source_qt.h); tests install a FakeFrameSource (video_source_fake.h).
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QWidget;

namespace orv {

// A capture device: its name and its device path (or the back end's id of it).
struct VideoDevice {
    QString name;
    QString path;
};

// One format a device offers.
struct VideoFormat {
    QSize size;
    QString pixelFormat;
    double minFps = 0;
    double maxFps = 0;
};

// "640 x 480, YUYV, 30 fps" (a range "15-30 fps" when the rates differ).
QString videoFormatText(const VideoFormat& format);

// What latestFrame() found.
enum class FrameStatus {
    Ready,            // a frame
    NoFrameYet,       // nothing has arrived since connecting (not a failure)
    DeviceError,      // the device reported an error and delivers no frames
    ConversionError,  // a frame arrived but could not be converted
};

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The capture devices present now.
    virtual QList<VideoDevice> devices() const = 0;
    // The device that connectDevice opens: index into devices(), or −1 for the system's
    // default device.
    virtual void chooseDevice(int index) = 0;
    // Opens the chosen device and starts its frames; false when there is no such device or it
    // cannot be started.
    virtual bool connectDevice() = 0;
    // Stops the frames and gives the device up; false when that failed.
    virtual bool disconnectDevice() = 0;
    virtual bool isConnected() const = 0;

    // The formats of the connected device, and choosing one of them (false when refused).
    virtual QList<VideoFormat> formats() const = 0;
    virtual bool setFormat(int index) = 0;
    // The size of the frames now delivered: the latest frame's size, else the chosen format's;
    // empty when neither is known.
    virtual QSize frameSize() const = 0;

    // The latest frame as QImage::Format_RGB32, converted once per call; null unless `status`
    // (when given) is set to Ready.
    virtual QImage latestFrame(FrameStatus* status = nullptr) = 0;

    // The live picture: a widget the window places on its page (created on first call, owned
    // by the caller from then on), or nullptr when the source has none.
    virtual QWidget* takePreviewWidget() = 0;
    // Shows or stops the live picture.
    virtual void setPreviewing(bool on) = 0;
};

// The installed source; the Qt Multimedia source unless another was installed.
FrameSource& frameSource();
// Installs `source` (not owned; nullptr restores the Qt Multimedia source) and returns the
// previous one (nullptr when that was the Qt Multimedia source).
FrameSource* setFrameSource(FrameSource* source);

} // namespace orv
