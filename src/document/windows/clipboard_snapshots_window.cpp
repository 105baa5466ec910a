/*
 * Runs the "Clipboard" tool window and the editor's undo store on disk. The window lists the
 * regular "*.tmp" files of the program's temp folder with their total size, saves the
 * single-channel layer there as a new numbered snapshot, brings one back into the editor on a
 * double click, and erases them all after a question. The undo store writes slots into the folder
 * claimed at FormCreate, falling back to the temp folder, and reads a slot back into the editor's
 * three colour planes. All of these act on the editor Form11 and share ClipboardCounter and
 * UnsavedStep.
 */
#include "document/windows/clipboard_snapshots_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <cstring>

#include "acquisition/windows/camera_control_window.h"
#include "core/text_format.h"
#include "document/undo_history.h"
#include "document/windows/editor_window.h"
#include "frame/settings_window.h"
#include "frame/startup.h"

// Null until the window is created; other windows test it before using its buttons.
TForm20* Form20 = nullptr;

namespace {

// The undo slot folder this copy holds until it ends (the lock goes with the static object).
orv::UndoSlotFolder& ownSlotFolder()
{
    // A function-local static: made on the first call and destroyed at program exit, so the claim
    // made in FormCreate lasts as long as the program runs.
    static orv::UndoSlotFolder folder;
    return folder;
}

// Every entry of the temp folder that "*.tmp" matches (letter case ignored), by name.
QFileInfoList snapshotEntries(const QString& folder)
{
    // Hidden and system entries count, "." and ".." do not; matching folders, links and other
    // kinds are kept here, and snapshotFiles narrows them.
    return QDir(folder).entryInfoList({QStringLiteral("*.tmp")},
                                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
}

// The snapshots the list shows: regular files only. A pipe or device named "*.tmp" is no
// snapshot, and reading one could hang the program.
QFileInfoList snapshotFiles(const QString& folder)
{
    QFileInfoList files = snapshotEntries(folder);
    files.removeIf([](const QFileInfo& entry) { return !entry.isFile(); });
    return files;
}

} // namespace

TForm20::TForm20() : Form(20, QStringLiteral("Clipboard"), FormKind::Tool, QSize(171, 384))
{
    ListBox1 = addControl<QListWidget>("ListBox1");
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Erase All"));
    Button2 = addControl<QPushButton>("Button2", QStringLiteral("Save"));
    Button2->setEnabled(false);
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    onSignal(ListBox1, &QListWidget::itemDoubleClicked, [this] { ListBox1DblClick(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

void TForm20::FormCreate()
{
    startupTick();
    // The claimed folder replaces any earlier one; when its path is empty, undoSlotFolder falls
    // back to the shared temp folder.
    ownSlotFolder() = orv::UndoSlotFolder::claim(historyFolder());
    refreshSnapshotList();
}

void TForm20::FormClose(CloseAction& action)
{
    (void)action;
    // The editor's ToolButton5 is unchecked whenever this window closes; a missing editor or
    // button is skipped.
    if (Form11 && Form11->ToolButton5) Form11->ToolButton5->setChecked(false);
}

QString TForm20::historyFolder() { return Form1->ProgramFolder + QStringLiteral("temp/"); }

QString TForm20::undoSlotFolder()
{
    const QString& claimed = ownSlotFolder().path();
    return claimed.isEmpty() ? historyFolder() : claimed;
}

int TForm20::maxUndoOperations()
{
    // The depth set in Form85's spin box, kept within 1..MaxUndoDepth, so 0 becomes 1; without
    // Form85 the full depth is used.
    return Form85 ? std::clamp(Form85->SpinEdit2->value(), 1, orv::MaxUndoDepth) : orv::MaxUndoDepth;
}

void TForm20::SaveHistory2()
{
    // With the editor's CheckBox2 unchecked no slot is written and UnsavedStep is left as it was.
    if (!Form11->CheckBox2->isChecked()) return;
    const orv::FileResult written =
        orv::saveUndoSlot(undoSlotFolder(), maxUndoOperations(), Form11->UndoLevel, *Form11);
    // On success the editor's UndoLevel goes back to 0 and the step counts as saved.
    if (written) {
        Form11->UndoLevel = 0;
        UnsavedStep = false;
        return;
    }
    // The redraw goes on; the history keeps every step it had.
    UnsavedStep = true;
    orv::messageDlg(QStringLiteral("The undo history could not be written (%1). Undo cannot return to the image "
                                   "as it is now.")
                        .arg(written.error),
                    orv::MsgIcon::Warning, orv::MsgOk);
}

bool TForm20::ReadHistory(std::uint8_t k)
{
    QString error;
    auto slot = orv::readUndoSlot(undoSlotFolder(), k, &error);
    auto refuse = [](const QString& why) {
        orv::messageDlg(QStringLiteral("This undo step cannot be restored (%1). The image is unchanged.").arg(why),
                        orv::MsgIcon::Error, orv::MsgOk);
        return false;
    };
    // Every refusal comes before any editor state changes, so a bad slot leaves the image as it
    // was.
    if (!slot) return refuse(error);

    TForm11& ed = *Form11;
    // The plane that gives the image its size must hold an image: a slot whose shown channel is
    // 0 × 0 (a plane never loaded) would leave the document without one.
    const QString channel = slot->info ? slot->info->activeChannel : ed.ActiveChannel.str();
    // Maps the channel to the slot plane that sets the image size: "rgb" and "red" use red (1),
    // "green" 2, "blue" 3, anything else 0, which skips the size check and keeps the current size.
    // Example: a slot showing "green" whose green plane is 0 × 0 is refused.
    const int entry = channel == QLatin1String("rgb") || channel == QLatin1String("red") ? 1
                      : channel == QLatin1String("green")                                ? 2
                      : channel == QLatin1String("blue")                                 ? 3
                                                                                         : 0;
    if (entry && (slot->planes[entry - 1].size.width < 1 || slot->planes[entry - 1].size.height < 1))
        return refuse(QStringLiteral("slot %1: the plane of the channel %2 holds no image").arg(k).arg(channel));

    // The old size is kept to learn below whether the masks must be rebuilt.
    const TPlaneSize before{ed.ImageWidth, ed.ImageHeight};
    if (slot->info) {
        ed.ColorSpace = slot->info->colorSpace;
        ed.ActiveChannel = slot->info->activeChannel;
    }
    TImagePlane* planes[3] = {&ed.RedPlane, &ed.GreenPlane, &ed.BluePlane};
    // All three planes and their sizes are taken from the slot, whichever channel is shown.
    for (int c = 0; c < 3; ++c) {
        ed.ChannelSize[c + 1] = slot->planes[c].size;
        *planes[c] = std::move(slot->planes[c].plane);
    }

    if (entry) {
        ed.ImageWidth = ed.ChannelSize[entry].width;
        ed.ImageHeight = ed.ChannelSize[entry].height;
    }
    // Masks follow the image size; planes are indexed from 1, hence the +1, and every selection
    // cell from column 1 and row 1 on is set to 255.
    if (TPlaneSize{ed.ImageWidth, ed.ImageHeight} != before) {
        ed.RetouchMask.allocate(ed.ImageWidth + 1, ed.ImageHeight + 1);
        ed.SelectionMask.allocate(ed.ImageWidth + 1, ed.ImageHeight + 1);
        for (int x = 1; x <= ed.ImageWidth; ++x) std::fill_n(ed.SelectionMask[x] + 1, ed.ImageHeight, 255);
    }

    // A restore is shown, not committed: the channel handlers redraw without a snapshot.
    UnsavedStep = false;
    ed.CommitOnDraw = false;
    // The handler for the channel redraws and switches the controls' mode; any other channel name
    // is restored without a redraw here.
    if (channel == QLatin1String("red")) ed.Red1Click();
    else if (channel == QLatin1String("green")) ed.Green1Click();
    else if (channel == QLatin1String("blue")) ed.Blue1Click();
    else if (channel == QLatin1String("rgb")) ed.RGB1Click();
    return true;
}

void TForm20::SaveHistory()
{
    TForm11& ed = *Form11;
    if (ed.ActiveChannel == "rgb") return;
    const QString folder = historyFolder();
    QDir().mkpath(folder);
    // Numbers whose file exists are skipped, so an older snapshot is never overwritten (the
    // counter may have been reset with a lost settings file, or wrapped).
    std::uint16_t number = ClipboardCounter;
    QString name;
    // The 16-bit counter wraps after 65535. Example: counter 7 with files 8 and 9 present gives
    // number 10, and the counter becomes 10.
    for (int tries = 0; tries < 65536; ++tries) {
        ++number;
        name = orv::snapshotFileName(number, ed.ColorSpace, ed.ActiveChannel);
        if (!QFileInfo::exists(folder + name)) break;
    }
    ClipboardCounter = number;
    // Writes the layer at the current image size; the list is refreshed whether or not the write
    // worked.
    const orv::FileResult written = orv::writeSnapshot(folder + name, ed.LayerPlane, ed.ImageWidth, ed.ImageHeight);
    if (!written)
        orv::messageDlg(QStringLiteral("The snapshot could not be written to %1: %2").arg(folder + name, written.error),
                        orv::MsgIcon::Error, orv::MsgOk);
    refreshSnapshotList();
}

void TForm20::Button2Click() { SaveHistory(); }

void TForm20::ListBox1DblClick()
{
    TForm11& ed = *Form11;
    // Restoring works in single-channel mode only, like saving.
    if (ed.ActiveChannel == "rgb") return;
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    const QString name = item->text();
    const QString path = historyFolder() + name;
    if (QFileInfo::exists(path)) {
        QString error;
        auto snapshot = orv::readSnapshot(path, &error);
        if (!snapshot) {
            orv::messageDlg(QStringLiteral("The snapshot %1 cannot be restored (%2). The image is unchanged.").arg(name, error),
                            orv::MsgIcon::Error, orv::MsgOk);
            return;
        }
        // The editor takes the snapshot's size, its arrays are resized and the controls switch to
        // single-channel mode before the samples are copied in.
        const int w = snapshot->size.width;
        const int h = snapshot->size.height;
        ed.ImageWidth = w;
        ed.ImageHeight = h;
        ed.SetArraySize(w, h);
        ed.UnLock1();
        // Copies column by column, 2 × h bytes from row 1 on, so a column of 480 rows moves 960
        // bytes.
        for (int x = 1; x <= w; ++x) std::memcpy(ed.LayerPlane[x] + 1, snapshot->plane[x] + 1, 2 * std::size_t(h));
    } else {
        orv::showMessage(QStringLiteral("File not found!"));
    }
    // Runs whether or not the file was found: the gauge is cleared and both masks are rebuilt at
    // the current size, with the whole selection at 255.
    ed.Gauge1->setValue(0);
    ed.RetouchMask.allocate(ed.ImageWidth + 1, ed.ImageHeight + 1);
    ed.SelectionMask.allocate(ed.ImageWidth + 1, ed.ImageHeight + 1);
    for (int x = 1; x <= ed.ImageWidth; ++x) std::fill_n(ed.SelectionMask[x] + 1, ed.ImageHeight, 255);
    // Commits as it stands: the restored samples go into the colour plane of the channel shown.
    ed.drawimage();
}

void TForm20::refreshSnapshotList()
{
    ListBox1->clear();
    qint64 bytes = 0;
    // Only regular files are listed and counted; the total is shown in units of 2^20 bytes, so
    // 3,145,728 bytes read as 3 MB.
    for (const QFileInfo& entry : snapshotFiles(historyFolder())) {
        ListBox1->addItem(entry.fileName());
        bytes += entry.size();
    }
    StatusBar1->showMessage(QLatin1Char(' ') + orv::formatFixed(static_cast<long double>(bytes) / 1048576.0L, 2, 2) +
                            QStringLiteral(" MB used (on disk)"));
}

void TForm20::Button1Click()
{
    if (orv::messageDlg(QStringLiteral("Are you sure you want to erase clipboard?"), orv::MsgIcon::Warning,
                        orv::MsgYes | orv::MsgNo) != orv::MsgYes)
        return;
    // Removes files and links among the matched entries, including ones the list leaves out, such
    // as broken links; folders, pipes and devices stay.
    for (const QFileInfo& entry : snapshotEntries(historyFolder()))
        if (entry.isFile() || entry.isSymLink()) QFile::remove(entry.filePath());
    // Numbering starts over at 1; SaveHistory still skips any number whose file remains.
    ClipboardCounter = 0;
    refreshSnapshotList();
}
