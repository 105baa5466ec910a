#include "platform/video_source.h"

#include "core/text_format.h"
#include "platform/video_source_qt.h"

namespace orv {

namespace {

FrameSource* installed = nullptr;

} // namespace

QString videoFormatText(const VideoFormat& format)
{
    const QString rate = format.minFps == format.maxFps
                             ? formatFixed(format.maxFps, 0)
                             : formatFixed(format.minFps, 0) + QLatin1Char('-') + formatFixed(format.maxFps, 0);
    return QStringLiteral("%1 x %2, %3, %4 fps")
        .arg(format.size.width())
        .arg(format.size.height())
        .arg(format.pixelFormat, rate);
}

FrameSource& frameSource()
{
    if (installed) return *installed;
    // Made on first use and never destroyed: its preview widget and camera must not outlive the
    // application object, which ends before static objects do.
    static QtFrameSource* const camera = new QtFrameSource;
    return *camera;
}

FrameSource* setFrameSource(FrameSource* source)
{
    FrameSource* previous = installed;
    installed = source;
    return previous;
}

} // namespace orv
