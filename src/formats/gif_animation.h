// Animated GIF files: frames of one size shown one after the other, endlessly.
//
// Every frame is an image with a local colour map of its own (the palette the quantiser made for
// it) and a graphics control block holding its display time in hundredths of a second and, when
// it has one, its transparent palette index. The first frame also carries the looping
// application extension ("NETSCAPE2.0", loop count 0: endless). The frames are written to the
// device as they are added.
#pragma once

#include <QString>

#include <optional>

#include "formats/gif_quantiser.h"
#include "formats/gif_writer.h"

class QIODevice;

namespace orv {

// The display time of a frame, in hundredths of a second, for a delay of `milliseconds`
// (whole hundredths only: 95 ms gives 9).
constexpr int gifDelayHundredths(int milliseconds) { return milliseconds / 10; }

// The transparent palette index of a frame quantised with `transparent` kept exact: the entry
// of that colour when the frame holds it, else none (−1).
int gifTransparentIndex(const IndexedPicture& frame, const std::optional<PaletteColour>& transparent);

class GifAnimationWriter {
public:
    // Starts an animation whose frames are width × height, written to `device` (open for writing).
    GifAnimationWriter(QIODevice& device, int width, int height);

    // Adds the next frame, shown for `delayHundredths` hundredths of a second (0..65535), with
    // palette index `transparentIndex` transparent (−1: none).
    bool addFrame(const IndexedPicture& frame, int delayHundredths, int transparentIndex);
    int frameCount() const { return frames_; }
    // Ends the file; the reason of the first step that failed, or empty.
    QString finish() { return stream_.close(); }

private:
    GifStreamWriter stream_;
    int frames_ = 0;
};

} // namespace orv
