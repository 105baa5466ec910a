/*
 * Keeps a column of radio buttons in step with one chosen index. Buttons sit in an exclusive
 * QButtonGroup with ids equal to their positions, so a toggle names its item directly. Every route
 * to a new choice, whether a click or setItemIndex checking a button, ends in choose, which stores
 * the index and emits clicked only when it changes. Clearing to −1 goes round that path with the
 * group's signals blocked, so it emits nothing.
 */
#include "platform/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

RadioGroup::RadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    layout_ = new QVBoxLayout(this);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    // Only the button turned on counts; the one being unchecked also toggles, with on false, and
    // is ignored.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) choose(id);
    });
}

void RadioGroup::setItems(const QStringList& items)
{
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    // Reset without emitting clicked, so replacing the items never runs the handler.
    index_ = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("RadioGroupItem%1").arg(i));
        layout_->addWidget(b);
        group_->addButton(b, i);
        buttons_.push_back(b);
    }
}

QStringList RadioGroup::items() const
{
    QStringList list;
    for (const QRadioButton* b : buttons_) list << b->text();
    return list;
}

// at() throws std::out_of_range for a bad index; a negative index cast to size_t becomes huge and
// throws too.
QString RadioGroup::itemText(int index) const { return buttons_.at(static_cast<std::size_t>(index))->text(); }

void RadioGroup::setItemText(int index, const QString& text)
{
    buttons_.at(static_cast<std::size_t>(index))->setText(text);
}

void RadioGroup::setItemIndex(int index)
{
    // Example: with 3 items, 7 becomes 2 and −5 becomes −1; an index equal to the current one does
    // nothing, so choosing twice runs the handler once.
    index = std::clamp(index, -1, count() - 1);
    if (index == index_) return;
    if (index < 0) {
        // An exclusive group cannot uncheck its last button.
        const QSignalBlocker block(group_);
        group_->setExclusive(false);
        // index_ is at least 0 here, because index is −1 and differs from index_.
        buttons_[static_cast<std::size_t>(index_)]->setChecked(false);
        group_->setExclusive(true);
        index_ = -1;
        return;
    }
    buttons_[static_cast<std::size_t>(index)]->setChecked(true);  // runs choose()
}

void RadioGroup::choose(int index)
{
    if (index == index_) return;
    index_ = index;
    emit clicked(index);
}
