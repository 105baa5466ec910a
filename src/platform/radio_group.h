// A group box of radio buttons chosen by item index, as the program's windows use it: setting
// the index (from code or by a click) runs the group's handler when the index changes to an
// item; −1 clears the choice and runs nothing.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption, QWidget* parent = nullptr);

    // Replaces the items; the choice is cleared.
    void setItems(const QStringList& items);
    QStringList items() const;
    int count() const { return static_cast<int>(buttons_.size()); }
    // Text of item `index` (0 .. count() − 1); renaming an item keeps the choice.
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);

    // Index of the chosen item, −1 when none.
    int itemIndex() const { return index_; }
    // Chooses item `index`, limited to −1 .. count() − 1.
    void setItemIndex(int index);

signals:
    // The chosen item changed to `index` (≥ 0).
    void clicked(int index);

private:
    void choose(int index);

    QVBoxLayout* layout_ = nullptr;
    QButtonGroup* group_ = nullptr;
    std::vector<QRadioButton*> buttons_;
    int index_ = -1;
};
