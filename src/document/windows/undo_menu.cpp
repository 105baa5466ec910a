// The editor's undo controls: the Undo button with its drop-down of slots and the handler of the
// hidden "Undo" item (Ctrl+Z); the menu table places them and the "Clipboard" toggle. The history
// itself lives in the "Clipboard" window.

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "document/undo_history.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"

namespace {

struct UndoItem {
    const char* name;
    const char* caption;
};

// Item k restores slot k.
constexpr UndoItem undoItems[11] = {
    {"N01backup1", "Last image"},         {"Backup031", "- 1 operation"},
    {"Backup021", "- 2 operations"},      {"N4operations1", "- 3 operations"},
    {"N4operations2", "- 4 operations"},  {"N51", "- 5 operations"},
    {"N6operations1", "- 6 operations"},  {"N7operations1", "- 7 operations"},
    {"N8operations1", "- 8 operations"},  {"N9operations1", "- 9 operations"},
    {"N10operations1", "-10 operations"},
};

void tellHowFarUndoReaches(int n)
{
    orv::messageDlg(QStringLiteral("Only %1 operations can be undone").arg(n), orv::MsgIcon::Information, orv::MsgOk);
}

} // namespace

void TForm11::createUndoControls()
{
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    auto* radio = new QActionGroup(PopupMenu3);
    radio->setExclusive(true);
    for (int k = 0; k < 11; ++k) {
        QAction* item = PopupMenu3->addAction(QString::fromLatin1(undoItems[k].caption));
        item->setObjectName(QString::fromLatin1(undoItems[k].name));
        item->setCheckable(true);
        radio->addAction(item);
        onSignal(item, &QAction::triggered, [this, k] { PopupMenu3ItemClick(k); });
        PopupMenu3Items[static_cast<std::size_t>(k)] = item;
    }
    onSignal(PopupMenu3, &QMenu::aboutToShow, [this] { PopupMenu3Popup(); });

    ToolButton18 = makeToolButton("ToolButton18", QStringLiteral("Undo"));
    ToolButton18->setMenu(PopupMenu3);
    ToolButton18->setPopupMode(QToolButton::MenuButtonPopup);
    onSignal(ToolButton18, &QToolButton::clicked, [this] { ToolButton18Click(); });
}

void TForm11::refreshUndoMenu()
{
    if (UndoLevel < PopupMenu3Items.size()) PopupMenu3Items[UndoLevel]->setChecked(true);
}

void TForm11::ToolButton18Click()
{
    const int depth = TForm20::maxUndoOperations();
    // After a snapshot that could not be written, the image shown is in no slot: the first step
    // back is slot UndoLevel itself, the image it was made from.
    const int from = Form20->UnsavedStep ? UndoLevel - 1 : UndoLevel;
    if (from + 1 > depth) {
        // Nothing is restored, so UndoLevel keeps naming the state on screen (it may lie beyond
        // a depth lowered meanwhile): the next operation then keeps that state as slot 1.
        tellHowFarUndoReaches(depth);
        return;
    }
    // Slots never written (a fresh temp folder, or a depth raised lately) or left incomplete are
    // passed over; with none left, say how far Undo goes and stay where we are.
    const QString folder = TForm20::undoSlotFolder();
    const int next = orv::nextUndoSlot(folder, from, depth);
    if (next < 0) {
        tellHowFarUndoReaches(orv::availableUndoSteps(folder, depth));
        return;
    }
    const std::uint8_t previous = UndoLevel;
    UndoLevel = static_cast<std::uint8_t>(next);
    if (!Form20->ReadHistory(UndoLevel)) UndoLevel = previous;
}

void TForm11::Undo1Click() { ToolButton18Click(); }

void TForm11::PopupMenu3Popup()
{
    const int depth = TForm20::maxUndoOperations();
    for (QAction* item : PopupMenu3Items) item->setEnabled(false);
    for (int k = 0; k <= depth; ++k) PopupMenu3Items[static_cast<std::size_t>(k)]->setEnabled(true);
}

void TForm11::PopupMenu3ItemClick(int k)
{
    const QString folder = TForm20::undoSlotFolder();
    if (!orv::undoSlotExists(folder, k)) {
        tellHowFarUndoReaches(orv::availableUndoSteps(folder, TForm20::maxUndoOperations()));
        refreshUndoMenu();
        return;
    }
    const std::uint8_t previous = UndoLevel;
    UndoLevel = static_cast<std::uint8_t>(k);
    if (!Form20->ReadHistory(UndoLevel)) UndoLevel = previous;
    refreshUndoMenu();
}
