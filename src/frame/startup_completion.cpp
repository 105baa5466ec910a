#include "frame/startup_completion.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

#include "formats/windows/editor_file_commands.h"
#include "frame/forms.h"
#include "platform/ui.h"

QString unreadableFileReason(const QString& name)
{
    const QFileInfo info(name);
    if (!info.exists()) return QStringLiteral("the file does not exist");
    // Folders, devices and pipes: a pipe would even block the start-up while it is opened.
    if (!info.isFile()) return QStringLiteral("it is not a regular file");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    return {};
}

namespace {

// Opens the file named on the command line by the ending table, as the editor's Open command
// does; BMP and JPEG files load in colour without their import dialogs.
void openCommandLineFile(const QString& name)
{
    const QString reason = unreadableFileReason(name);
    if (!reason.isEmpty()) {
        Form11->OpenFileName = name;
        orv::messageDlg(QStringLiteral("The file named on the command line cannot be opened: %1 (%2).").arg(name, reason),
                        orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    orv::formats::openByEnding(name, orv::formats::OpenCaller::CommandLine);
}

// The folder of `name`: the name without its last path element.
QString folderOf(const QString& name) { return QFileInfo(name).absolutePath(); }

} // namespace

void completeStartup(const QString& commandLineFile)
{
    const bool withFile = !commandLineFile.isEmpty();
    orv::guarded([] { Form85->readsettings(); });
    // The saved language; applying it reads the settings a second time, so that translated
    // controls get their saved values back. A list set from code runs no handler: it is run here.
    orv::guarded([] {
        {
            const QSignalBlocker block(Form102->ComboBox1);
            Form102->ComboBox1->setCurrentIndex(Form102->LanguageIndex);
        }
        Form102->ComboBox1Change();
    });
    if (withFile)
        orv::guarded([] {
            Form11->ColorSpace = QStringLiteral("RGB");
            Form11->UnLock1();
        });
    orv::guarded([] { Form11->LinkColors(); });
    if (withFile) {
        orv::guarded([&] { openCommandLineFile(commandLineFile); });
        orv::guarded([&] { Form11->MRUFiles1.add(commandLineFile); });
        orv::guarded([&] {
            const QString folder = folderOf(commandLineFile);
            Form11->setFileListFolder(folder);
            Form11->OpenDialog1.InitialDir = folder;
        });
        orv::guarded([] { Form20->SaveHistory2(); });
    }
    orv::guarded([] { Form100->Hide(); });
}
