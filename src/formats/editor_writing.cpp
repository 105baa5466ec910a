/*
 * Checks the document's planes before a writer saves them. On failure it shows the error dialog
 * itself and returns nothing, so a caller only has to test the optional.
 */
#include "formats/editor_writing.h"

#include "document/editor_document.h"
#include "platform/ui.h"

namespace orv::formats {

QString editedPlaneMissingText()
{
    return QStringLiteral("The edited plane is not loaded or has different dimensions");
}

std::optional<SavedPlanes> editedPlaneToSave(const EditorDocument& d)
{
    const std::int32_t w = d.ImageWidth;
    const std::int32_t h = d.ImageHeight;
    if (!d.LayerPlane.covers(w, h)) {
        messageDlg(editedPlaneMissingText(), MsgIcon::Error, MsgOk);
        return std::nullopt;
    }
    // The same edited plane fills all three colour slots, so a writer that expects red, green and
    // blue stores three equal channels.
    return SavedPlanes{{&d.LayerPlane, &d.LayerPlane, &d.LayerPlane}, w, h};
}

std::optional<SavedPlanes> colourPlanesToSave(const EditorDocument& d)
{
    const TPlaneSize size = d.ChannelSize[1];
    if (!d.colourPlanesComplete()) {
        messageDlg(colourPlanesMissingText(), MsgIcon::Error, MsgOk);
        return std::nullopt;
    }
    return SavedPlanes{{&d.RedPlane, &d.GreenPlane, &d.BluePlane}, size.width, size.height};
}

} // namespace orv::formats
