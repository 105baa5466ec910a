/*
 * Keeps the last kHistoryLength lines entered into an input line. An event filter on Edit1 catches
 * Return, Enter, Up and Down before the line edit sees them and runs Edit1KeyDown inside
 * orv::guarded; all other keys reach the line unchanged. historyRow_ marks the entry shown in the
 * line and goes back to kHistoryLength after each Enter.
 */
#include "scripting/windows/console_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

#include "frame/startup.h"

TForm34* Form34 = nullptr;

TForm34::TForm34() : Form(34, QStringLiteral("Console"), FormKind::Empty, QSize(480, 360))
{
    body()->setStyleSheet(QStringLiteral("background-color: black; color: lime;"));
    ListBox1 = addControl<QListWidget>("ListBox1");
    QWidget* row = addRow();
    promptLabel = addControlTo<QLabel>(row, "promptLabel", QStringLiteral("\\"));
    Edit1 = addControlTo<QLineEdit>(row, "Edit1");
    Label3 = addControl<QLabel>("Label3", QStringLiteral("Label3"));
    Edit1->installEventFilter(this);
}

void TForm34::FormCreate()
{
    startupTick();
    Label3->clear();
}

bool TForm34::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down) {
            orv::guarded([&] { Edit1KeyDown(key); });
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void TForm34::Edit1KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Rotating left by one drops the oldest entry from the front and frees the last slot for
        // the new line. The list then shows all 20 slots, empty ones included.
        std::rotate(history_.begin(), history_.begin() + 1, history_.end());
        history_.back() = Edit1->text();
        ListBox1->clear();
        for (const QString& entry : history_) ListBox1->addItem(entry);
        Edit1->clear();
        historyRow_ = kHistoryLength;
        return;
    }
    // For example, after an Enter historyRow_ is 20: Up shows entry 19 (the newest), and further
    // presses stop at 0. Down from 19 stays at 19; Down at 20 does nothing.
    if (key == Qt::Key_Up) historyRow_ = std::max(historyRow_ - 1, 0);
    else if (key == Qt::Key_Down && historyRow_ < kHistoryLength) historyRow_ = std::min(historyRow_ + 1, kHistoryLength - 1);
    else return;
    Edit1->setText(history_[std::size_t(historyRow_)]);
    // The list is empty until the first Enter, so no row is selected before then.
    if (historyRow_ < ListBox1->count()) ListBox1->setCurrentRow(historyRow_);
}
