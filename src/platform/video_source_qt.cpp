/*
 * A capture session joins the QCamera to the preview widget; the widget's sink reports each frame
 * and keepFrame holds only the newest, which latestFrame converts to RGB32 on request.
 * connectDevice first disconnects, then opens the chosen or default device; a camera error sets
 * deviceFailed_, which latestFrame reports before anything else. Disconnecting and changing format
 * drop the held frame.
 */
#include "platform/video_source_qt.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaDevices>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QVideoWidget>

namespace orv {

QtFrameSource::QtFrameSource()
{
    widget_ = new QVideoWidget;
    widget_->setObjectName(QStringLiteral("LivePreview"));
    session_.setVideoOutput(widget_.data());
    // The widget is the connection's context, so frames stop arriving once it is destroyed.
    QObject::connect(widget_->videoSink(), &QVideoSink::videoFrameChanged, widget_,
                     [this](const QVideoFrame& frame) { keepFrame(frame); });
}

QtFrameSource::~QtFrameSource()
{
    // The camera is detached from the session before it is destroyed; the widget is deleted only
    // when never handed out, since whoever took it owns it.
    session_.setCamera(nullptr);
    camera_.reset();
    if (!widgetTaken_) delete widget_.data();
}

void QtFrameSource::keepFrame(const QVideoFrame& frame) { latest_ = frame; }

QVideoSink* QtFrameSource::videoSink() const { return widget_ ? widget_->videoSink() : nullptr; }

QList<VideoDevice> QtFrameSource::devices() const
{
    QList<VideoDevice> list;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        list.append({d.description(), QString::fromUtf8(d.id())});
    return list;
}

void QtFrameSource::chooseDevice(int index)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    // Any index outside the list, −1 included, leaves the id empty, which selects the default
    // device; the id, not the index, is kept for connectDevice.
    chosenId_ = index >= 0 && index < inputs.size() ? QString::fromUtf8(inputs[index].id()) : QString();
}

bool QtFrameSource::connectDevice()
{
    disconnectDevice();
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    // An id no longer present leaves the default device in place.
    if (!chosenId_.isEmpty())
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            if (QString::fromUtf8(d.id()) == chosenId_) device = d;
    if (device.isNull()) return false;
    camera_ = std::make_unique<QCamera>(device);
    QObject::connect(camera_.get(), &QCamera::errorOccurred, widget_, [this](QCamera::Error error) {
        if (error != QCamera::NoError) deviceFailed_ = true;
    });
    // Cleared after the error connection is made, so errors raised by start() still set it.
    deviceFailed_ = false;
    session_.setCamera(camera_.get());
    camera_->start();
    // An error already present after start() undoes the whole connection.
    if (camera_->error() != QCamera::NoError) {
        disconnectDevice();
        return false;
    }
    return true;
}

bool QtFrameSource::disconnectDevice()
{
    if (camera_) {
        camera_->stop();
        session_.setCamera(nullptr);
        camera_.reset();
    }
    latest_ = QVideoFrame();
    deviceFailed_ = false;
    // Always reports success.
    return true;
}

bool QtFrameSource::isConnected() const { return camera_ && camera_->isActive(); }

QList<VideoFormat> QtFrameSource::formats() const
{
    QList<VideoFormat> list;
    if (!camera_) return list;
    for (const QCameraFormat& f : camera_->cameraDevice().videoFormats())
        list.append({f.resolution(), QVideoFrameFormat::pixelFormatToString(f.pixelFormat()),
                     f.minFrameRate(), f.maxFrameRate()});
    return list;
}

bool QtFrameSource::setFormat(int index)
{
    if (!camera_) return false;
    const QList<QCameraFormat> list = camera_->cameraDevice().videoFormats();
    if (index < 0 || index >= list.size()) return false;
    camera_->setCameraFormat(list[index]);
    // Frames of the old format must not be taken for frames of the new one.
    latest_ = QVideoFrame();
    // The result only reflects the camera's error state right after the format is set.
    return camera_->error() == QCamera::NoError;
}

QSize QtFrameSource::frameSize() const
{
    if (latest_.isValid()) return latest_.size();
    if (camera_) return camera_->cameraFormat().resolution();
    return {};
}

QImage QtFrameSource::latestFrame(FrameStatus* status)
{
    FrameStatus unused;
    FrameStatus& st = status ? *status : unused;
    if (deviceFailed_) {
        st = FrameStatus::DeviceError;
        return {};
    }
    if (!latest_.isValid()) {
        st = FrameStatus::NoFrameYet;
        return {};
    }
    QImage picture = latest_.toImage();
    // toImage may return another format; it is converted only then.
    if (!picture.isNull() && picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    // A null picture from toImage counts as ConversionError, not NoFrameYet.
    st = picture.isNull() ? FrameStatus::ConversionError : FrameStatus::Ready;
    return picture;
}

QWidget* QtFrameSource::takePreviewWidget()
{
    // Every call after the first returns nullptr, so only one owner receives the widget.
    if (widgetTaken_) return nullptr;
    widgetTaken_ = true;
    return widget_;
}

void QtFrameSource::setPreviewing(bool on)
{
    // The widget is shown only once it has been taken and `on` is true.
    if (widget_) widget_->setVisible(on && widgetTaken_);
}

} // namespace orv
