/*
 * Saves an editor file atomically, with the encoder's progress shown on Gauge1 and any failure
 * reported in a message box.
 */
#include "formats/windows/editor_file_writing.h"

#include "document/windows/editor_window.h"
#include "formats/windows/load_contract.h"
#include "platform/ui.h"

namespace orv::formats {

bool writeEditorFile(TForm11& editor, const QString& name,
                     const std::function<FileResult(QSaveFile& out, Progress& progress)>& encode)
{
    GaugeProgress gauge(editor.Gauge1);
    gauge.reset();
    const FileResult result = writeFileAtomically(name, [&](QSaveFile& out) { return encode(out, gauge); });
    // Reset after failures too, so the gauge is never left part-filled.
    gauge.reset();
    if (!result) {
        messageDlg(writeFailureText(name, result.error), MsgIcon::Error, MsgOk);
        return false;
    }
    return true;
}

} // namespace orv::formats
