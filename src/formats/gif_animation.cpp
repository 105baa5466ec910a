/*
 * Writes animation frames through a GifStreamWriter. The first frame is preceded by the
 * endless-loop application extension, and every frame by its own graphics control extension.
 * gifTransparentIndex works out the index that addFrame then keeps or drops.
 */
#include "formats/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>

namespace orv {

int gifTransparentIndex(const IndexedPicture& frame, const std::optional<PaletteColour>& transparent)
{
    // There is no transparency when none was asked for, or when the quantiser found no palette
    // entry holding that colour exactly.
    if (!transparent || frame.exactIndex < 0) return NO_TRANSPARENT_COLOR;
    return frame.exactIndex;
}

GifAnimationWriter::GifAnimationWriter(QIODevice& device, int width, int height)
    : stream_(device, width, height, {}, true)
{
}

bool GifAnimationWriter::addFrame(const IndexedPicture& frame, int delayHundredths, int transparentIndex)
{
    if (frames_ == 0) {
        // Loop sub-block 1 with a loop count of 0 (little-endian): play endlessly.
        static const char loop[] = {1, 0, 0};
        if (!stream_.putExtension(APPLICATION_EXT_FUNC_CODE,
                                  {QByteArrayLiteral("NETSCAPE2.0"), QByteArray(loop, sizeof loop)}))
            return false;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    // The delay field of the control block is 16 bits wide, hence the clamp: 70000 becomes 65535
    // and −5 becomes 0.
    control.DelayTime = std::clamp(delayHundredths, 0, 65535);
    // An index outside the frame's palette, −1 included, turns transparency off instead of naming
    // an entry that does not exist.
    control.TransparentColor =
        transparentIndex >= 0 && transparentIndex < static_cast<int>(frame.palette.size()) ? transparentIndex
                                                                                           : NO_TRANSPARENT_COLOR;
    GifByteType bytes[4];
    const std::size_t length = EGifGCBToExtension(&control, bytes);
    if (!stream_.putExtension(GRAPHICS_EXT_FUNC_CODE,
                              {QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length))}) ||
        !stream_.putImage(frame, true))
        return false;
    ++frames_;
    return true;
}

} // namespace orv
