/*
 * Connects the size operations to the editor. modeSize and modePlanes choose LayerPlane or the
 * three colour planes by ActiveChannel, and refuseEmptyResult and refuseTooLarge show the
 * refusals. takeReducedSize and installNewPlanes hand the new size or planes back to the document
 * through DocumentResize, which is always applied last.
 */
#include "pixelops/windows/resampling_document.h"

#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "formats/decode_limits.h"
#include "platform/ui.h"

namespace orv {

TPlaneSize modeSize(const TForm11& editor)
{
    // The mode is decided only by the ActiveChannel text "rgb"; any other value counts as
    // single-channel.
    if (editor.ActiveChannel == "rgb") return editor.ChannelSize[1];
    return {editor.ImageWidth, editor.ImageHeight};
}

ModePlanes modePlanes(TForm11& editor)
{
    ModePlanes mode;
    if (editor.ActiveChannel == "rgb") {
        // A refusal returns the default ModePlanes with count 0, which tests false.
        if (!editor.requireColourPlanes()) return mode;
        mode.planes = {&editor.RedPlane, &editor.GreenPlane, &editor.BluePlane};
        mode.count = 3;
        mode.width = editor.ChannelSize[1].width;
        mode.height = editor.ChannelSize[1].height;
        mode.colour = true;
        return mode;
    }
    // A LayerPlane too small to cover ImageWidth × ImageHeight gives the empty mode, so callers
    // stop.
    if (!editor.LayerPlane.covers(editor.ImageWidth, editor.ImageHeight)) return mode;
    mode.planes[0] = &editor.LayerPlane;
    mode.count = 1;
    mode.width = editor.ImageWidth;
    mode.height = editor.ImageHeight;
    return mode;
}

bool refuseEmptyResult()
{
    messageDlg(QStringLiteral("The result would be an empty image."), MsgIcon::Warning, MsgOk);
    // It returns false so that a bool function can end with return refuseEmptyResult().
    return false;
}

bool refuseTooLarge(WideSize size)
{
    // An empty error text from imageSizeError means the size is accepted, and nothing is shown.
    if (imageSizeError(size.width, size.height).isEmpty()) return false;
    messageDlg(imageTooLargeText(), MsgIcon::Error, MsgOk);
    return true;
}

void takeReducedSize(TForm11& editor, const ModePlanes& mode, DocumentResize& resize)
{
    // All three colour entries get the reduced size before resize.apply, because binning and crop
    // shrink every colour plane alike.
    if (mode.colour)
        for (std::size_t i = 1; i <= 3; ++i) editor.ChannelSize[i] = TPlaneSize{resize.width(), resize.height()};
    resize.apply(editor);
}

void installNewPlanes(TForm11& editor, const ModePlanes& mode, std::vector<ImagePlane>&& planes,
                      std::int32_t width, std::int32_t height)
{
    // Everything is allocated before the first plane is replaced.
    DocumentResize resize(editor, width, height, false);
    if (mode.colour) {
        // The new LayerPlane is allocated before any colour plane is moved in; it is one larger on
        // each side, for example 641 × 481 for a 640 × 480 image.
        ImagePlane layer(width + 1, height + 1);
        editor.RedPlane = std::move(planes[0]);
        editor.GreenPlane = std::move(planes[1]);
        editor.BluePlane = std::move(planes[2]);
        editor.LayerPlane = std::move(layer);
        for (std::size_t i = 1; i <= 3; ++i) editor.ChannelSize[i] = TPlaneSize{width, height};
    } else {
        editor.LayerPlane = std::move(planes[0]);
    }
    resize.apply(editor);
}

} // namespace orv
