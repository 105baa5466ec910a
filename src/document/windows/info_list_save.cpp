// "Save to TXT..." of the Info list's pop-up menu: the list's rows as the lines of a text file.

#include <QListWidget>

#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "filters/windows/chart_export.h"
#include "frame/settings_store.h"
#include "platform/ui.h"

void TForm11::Save2Click()
{
    const std::optional<QString> name =
        orv::askPictureFileName(QStringLiteral("Text file (*.txt)|*.txt"), QStringLiteral("txt"), infoListSaveDialog);
    if (!name) return;
    QStringList lines;
    lines.reserve(ListBox1->count());
    for (int i = 0; i < ListBox1->count(); ++i) lines << ListBox1->item(i)->text();
    const orv::FileResult written = orv::writeFileAtomically(*name, orv::joinCrLfLines(lines));
    if (!written) orv::messageDlg(orv::writeFailureText(*name, written.error), orv::MsgIcon::Error, orv::MsgOk);
}
