#include "formats/editor_writing.h"

#include <QSaveFile>

#include "core/file_io.h"
#include "document/editor_window.h"
#include "formats/load_contract.h"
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

bool writeEditorFile(TForm11& editor, const QString& name,
                     const std::function<FileResult(QSaveFile& out, Progress& progress)>& encode)
{
    GaugeProgress gauge(editor.Gauge1);
    gauge.reset();
    QSaveFile file(name);
    FileResult result = FileResult::success();
    if (!file.open(QIODevice::WriteOnly)) {
        result = FileResult::failure(file.errorString());
    } else {
        result = encode(file, gauge);
        if (!result) file.cancelWriting();
        else if (!file.commit()) result = FileResult::failure(file.errorString());
    }
    gauge.reset();
    if (!result) {
        messageDlg(writeFailureText(name, result.error), MsgIcon::Error, MsgOk);
        return false;
    }
    return true;
}

} // namespace orv::formats
