// "Save to TXT..." of the Info list's pop-up menu: the list's rows as the lines of a text file.

#include <QListWidget>

#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "formats/windows/editor_file_commands.h"
#include "frame/settings_store.h"
#include "platform/ui.h"

void TForm11::Save2Click()
{
    orv::FileDialogRequest request;
    request.directory = infoListSaveDialog.InitialDir;
    request.fileName = infoListSaveDialog.FileName;
    request.filters = {orv::formats::qtNameFilter(QStringLiteral("Text file (*.txt)"), {QStringLiteral("*.txt")})};
    request.defaultSuffix = QStringLiteral("txt");
    const std::optional<QString> chosen = orv::ui().saveFileName(request);
    if (!chosen) return;
    const QString name = orv::formats::withDefaultExtension(*chosen, QStringLiteral(".txt"));
    orv::formats::remember(infoListSaveDialog, name);
    if (!orv::mayOverwrite(name)) return;
    QStringList lines;
    lines.reserve(ListBox1->count());
    for (int i = 0; i < ListBox1->count(); ++i) lines << ListBox1->item(i)->text();
    const orv::FileResult written = orv::writeFileAtomically(name, orv::joinCrLfLines(lines));
    if (!written) orv::messageDlg(orv::writeFailureText(name, written.error), orv::MsgIcon::Error, orv::MsgOk);
}
