// The "Clipboard" window: channel snapshots of the editor kept as files in the temp folder,
// listed here and restored by a double click. It also holds the editor's undo history on disk
// (SaveHistory2 takes a snapshot into the slot ring, ReadHistory restores a slot).
//
// Nothing here touches the system clipboard; the name is the window's caption.
#pragma once

#include <QString>

#include <cstdint>

#include "platform/form.h"

class QListWidget;
class QPushButton;
class QStatusBar;

class TForm20 : public Form {
    Q_OBJECT
public:
    TForm20();
    void FormCreate() override;

    // The snapshot files; a double click restores one.
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Erase All"
    QPushButton* Button2 = nullptr;  // "Save" (enabled in single-channel mode)
    QStatusBar* StatusBar1 = nullptr;

    // Number of the last channel snapshot (kept in the settings file).
    std::uint16_t ClipboardCounter = 0;
    // The image shown is in no slot: its undo snapshot could not be written. Undo then goes back
    // to slot UndoLevel itself, the image the unsaved step was made from.
    bool UnsavedStep = false;

    // Takes an undo snapshot when the editor's "undo" box is checked. A snapshot that cannot be
    // written is reported every time, and the slots stay as they were: UndoLevel keeps naming the
    // slot the image was made from, and UnsavedStep is set until a snapshot or a restore succeeds.
    void SaveHistory2();
    // Restores undo slot k into the document and shows its channel. All files of the slot are
    // checked first; on failure a message says why and nothing changes. True when restored.
    bool ReadHistory(std::uint8_t k);
    // Writes a channel snapshot of the channel shown (nothing in colour mode).
    void SaveHistory();

    void ListBox1DblClick();
    void Button1Click();
    void Button2Click();
    void refreshSnapshotList();

    // The folder of the channel snapshots (the program's temp folder, ending with '/').
    static QString historyFolder();
    // The folder of this running copy's undo slots, chosen at creation: the temp folder, or
    // temp/2/, temp/3/ … while other copies hold the ones before (ends with '/').
    static QString undoSlotFolder();
    // "Max undo operations" of the settings window.
    static int maxUndoOperations();

protected:
    void FormClose(CloseAction& action) override;
};

extern TForm20* Form20;
