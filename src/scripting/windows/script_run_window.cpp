/*
 * Runs the script editor's script either once on the current image or over every file of one type
 * in a chosen folder. The Run button hides this window, minimises the program and calls
 * RunScriptJob, which either queues Interpreter's single ExecuteScript call or loops over a
 * folder's file list, reading each file before running the script on it. running_, set only
 * through setRunning, is mirrored into the script editor, so that window blocks opening scripts
 * and starting runs while it is set. Scope guards clear it, and restore the program's title and
 * windows, on every way out. The folder tree changes the chosen folder only when the user moves
 * its cursor.
 */
#include "scripting/windows/script_run_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTreeView>

#include "document/windows/editor_window.h"
#include "formats/windows/format_registry.h"
#include "frame/startup.h"
#include "platform/app_shell.h"
#include "scripting/script_checker.h"
#include "scripting/script_language.h"
#include "scripting/windows/script_commands.h"
#include "scripting/windows/script_editor_window.h"

TForm79* Form79 = nullptr;

namespace {

using orv::formats::ReadRoutine;

// The reader of each row of the file-type list; JPEG files are read in colour (code 4).
ReadRoutine folderReader(int row)
{
    // The order follows ComboBox1's rows: bmp, jpg, fits, fit, tga; rows 2 and 3 share the FITS
    // reader.
    static const ReadRoutine readers[] = {ReadRoutine::readBitmapLRGB, ReadRoutine::readJPEG, ReadRoutine::readFITSfile,
                                          ReadRoutine::readFITSfile, ReadRoutine::readTGA};
    return readers[row];
}

constexpr int kColourCode = 4;

} // namespace

TForm79::TForm79() : Form(79, QStringLiteral("Run"), FormKind::Tool)
{
    setCentredOnDesktop(true);
    RadioButton1 = addControl<QRadioButton>("RadioButton1", QStringLiteral("currently opened file"));
    RadioButton2 = addControl<QRadioButton>("RadioButton2", QStringLiteral("all files in the specified directory"));
    RadioButton2->setChecked(true);

    DriveComboBox1 = addControl<QComboBox>("DriveComboBox1");
    const QString homeRoot = QStorageInfo(QDir::homePath()).rootPath();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) DriveComboBox1->addItem(volume.rootPath());
    // The home folder's volume is added even when it is not listed as valid and ready, so the
    // findText below always finds it.
    if (DriveComboBox1->findText(homeRoot) < 0) DriveComboBox1->addItem(homeRoot);
    DriveComboBox1->setCurrentIndex(DriveComboBox1->findText(homeRoot));

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    // The model only watches and fills from this root, and the tree's root index is then taken
    // from the same path.
    folders_->setRootPath(homeRoot);
    DirectoryListBox1 = addControl<QTreeView>("DirectoryListBox1");
    DirectoryListBox1->setModel(folders_);
    // Only the name column stays visible; the model's other columns are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column) DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->setHeaderHidden(true);
    DirectoryListBox1->setRootIndex(folders_->index(homeRoot));
    chooseFolder(QDir::homePath());

    ComboBox1 = addControl<QComboBox>("ComboBox1");
    ComboBox1->setPlaceholderText(QStringLiteral("Choose fileformat"));
    ComboBox1->addItems({QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("JPEG (*.jpg)"), QStringLiteral("FITS (*.fits)"),
                         QStringLiteral("FIT (*.fit)"), QStringLiteral("TGA (*.tga)")});
    ComboBox1->setCurrentIndex(0);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Run"));

    // The user moves the list's cursor (mouse or keys) while the list has the focus; the model
    // moving it as folders elsewhere come and go chooses nothing.
    onSignal(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged,
             [this](const QModelIndex& current, const QModelIndex&) {
                 if (current.isValid() && DirectoryListBox1->hasFocus()) folder_ = folders_->filePath(current);
             });
    onSignal(DriveComboBox1, &QComboBox::activated, [this] { DriveComboBox1Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm79::FormCreate() { startupTick(); }

void TForm79::DriveComboBox1Change()
{
    const QString root = DriveComboBox1->currentText();
    folders_->setRootPath(root);
    DirectoryListBox1->setRootIndex(folders_->index(root));
    // Choosing a drive makes its root the chosen folder until the user picks a folder under it.
    chooseFolder(root);
}

QString TForm79::chosenFolder() const { return folder_; }

void TForm79::chooseFolder(const QString& folder)
{
    folder_ = folder;
    const QModelIndex index = folders_->index(folder);
    // The currentChanged this causes writes folder_ only while the tree has focus, and then with
    // this same folder's path.
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->scrollTo(index);
}

void TForm79::setRunning(bool running)
{
    running_ = running;
    // The script editor refuses to open another script or start a run while this one lasts.
    Form78->setRunInProgress(running);
}

bool TForm79::CheckSyntax()
{
    // The checker returns messages and corrected lines; the lines go back into the editor through
    // applyCheckedLines.
    const orv::ScriptCheck check = orv::checkScript(Form78->scriptLines());
    Form78->Memo1->clear();
    for (const QString& message : check.messages) Form78->Memo1->appendPlainText(message);
    Form78->applyCheckedLines(check.lines);
    // The result does not depend on the check's messages.
    return false;
}

bool TForm79::Interpreter()
{
    // running_ is set before queuing, so a second call made before the queued run starts is
    // refused too.
    if (running_) return false;
    setRunning(true);
    // The run is queued on this object's thread, so the caller returns at once and ExecuteScript
    // runs on a later pass of the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The guard clears the running state when ExecuteScript returns or throws.
            const auto finished = qScopeGuard([this] { setRunning(false); });
            ExecuteScript();
        },
        Qt::QueuedConnection);
    return true;
}

void TForm79::RunScriptJob()
{
    if (RadioButton1->isChecked()) {
        // Interpreter only queues the run, so Button1Click's guard restores the title and windows
        // before the script executes.
        Interpreter();
        return;
    }
    const int row = ComboBox1->currentIndex();
    // One list, taken before the first file is read: files a script saves into the folder are
    // not run in turn.
    const QStringList files = orv::script::folderRunFiles(chosenFolder(), orv::script::folderRunExtension(row));
    if (files.isEmpty()) {
        orv::messageDlg(QStringLiteral("No files of the specified type were found !"), orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    setRunning(true);
    const auto finished = qScopeGuard([this] { setRunning(false); });
    TForm11& e = *Form11;
    // k counts from 1 for the title; with 3 files, the titles after each file give round(100/3) =
    // 33, round(200/3) = 67 and 100 percent.
    for (int k = 1; k <= files.size(); ++k) {
        const QString& file = files[k - 1];
        Form78->Memo1->appendPlainText(QStringLiteral("Loading...") + file);
        e.ListBox1->clear();
        // Every file is read as RGB, whatever space a script left the last one in; a refused file
        // leaves the image it kept in its own space.
        const orv::ShortText<4> space = e.ColorSpace;
        // The space is restored only when the reader refuses the file; after a run, the script's
        // own space stays until the next file.
        e.ColorSpace = "RGB";
        if (orv::formats::readWith(folderReader(row), file, kColourCode))
            ExecuteScript();
        else
            e.ColorSpace = space;
        orv::appShell().setTitle(orv::script::folderRunTitle(k, static_cast<int>(files.size())));
        // Repaints and timers are handled between files, but user input waits until the loop ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TForm79::Button1Click()
{
    // In the current-file mode the queued run keeps running_ set until it finishes, so another
    // click during that time does nothing.
    if (running_) return;
    Hide();
    orv::AppShell& shell = orv::appShell();
    shell.minimiseAll();
    shell.setTitle(QStringLiteral("Processing..."));
    // The guard runs when RunScriptJob returns or throws, so the program is never left minimised
    // under "Processing...".
    const auto restore = qScopeGuard([&shell] {
        shell.setTitle(orv::applicationTitle());
        shell.restoreAll();
    });
    RunScriptJob();
}
