/*
 * Serves scripted pictures and records each call as text in `calls`, so tests can check what the
 * window asked of the source and in what order. latestFrame checks deviceFails first, then
 * conversionFails, then an empty queue, and only then serves a picture.
 */
#include "platform/video_source_fake.h"

namespace orv {

void FakeFrameSource::queueFilled(int w, int h, QRgb colour, int count)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    for (int i = 0; i < count; ++i) frames.push_back(picture);
}

void FakeFrameSource::chooseDevice(int index) { calls << QStringLiteral("device %1").arg(index); }

bool FakeFrameSource::connectDevice()
{
    if (connectFails) {
        calls << QStringLiteral("connect failed");
        return false;
    }
    calls << QStringLiteral("connect");
    connected = true;
    return true;
}

bool FakeFrameSource::disconnectDevice()
{
    calls << QStringLiteral("disconnect");
    connected = false;
    // `connected` is cleared even when disconnectFails makes the call report failure.
    return !disconnectFails;
}

bool FakeFrameSource::setFormat(int index)
{
    // An out-of-range index is refused without being recorded in `calls`.
    if (index < 0 || index >= formatList.size()) return false;
    calls << QStringLiteral("format %1").arg(index);
    chosenFormat = index;
    return true;
}

QSize FakeFrameSource::frameSize() const
{
    // A queued picture's size wins over the chosen format's.
    if (!frames.empty()) return frames.front().size();
    if (chosenFormat >= 0) return formatList[chosenFormat].size;
    return {};
}

QImage FakeFrameSource::latestFrame(FrameStatus* status)
{
    ++grabs;
    FrameStatus unused;
    FrameStatus& st = status ? *status : unused;
    st = deviceFails ? FrameStatus::DeviceError
         : conversionFails ? FrameStatus::ConversionError
         : frames.empty() ? FrameStatus::NoFrameYet
                          : FrameStatus::Ready;
    if (st != FrameStatus::Ready) return {};
    QImage picture = frames.front();
    // With queueFilled(4, 3, colour, 2), the first call drops the front copy and every later call
    // serves the remaining one.
    if (frames.size() > 1) frames.pop_front();
    return picture.convertToFormat(QImage::Format_RGB32);
}

void FakeFrameSource::setPreviewing(bool on) { calls << (on ? QStringLiteral("preview on") : QStringLiteral("preview off")); }

} // namespace orv
