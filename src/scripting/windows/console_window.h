// The "Console" window: an input line with a history of the last 20 lines. Nothing reads what is
// entered, and no command shows the window.
#pragma once

#include <QString>

#include <array>

#include "platform/form.h"

class QLabel;
class QLineEdit;
class QListWidget;

class TForm34 : public Form {
    Q_OBJECT
public:
    static constexpr int kHistoryLength = 20;

    TForm34();
    void FormCreate() override;

    QLabel* promptLabel = nullptr;  // "\"
    QLineEdit* Edit1 = nullptr;
    QListWidget* ListBox1 = nullptr;  // the history, oldest entry first
    QLabel* Label3 = nullptr;

    // Enter stores the line as the newest entry (the oldest one drops out), shows the history and
    // empties the line; Up and Down step through the history into the line.
    void Edit1KeyDown(int key);

    const std::array<QString, kHistoryLength>& history() const { return history_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QString, kHistoryLength> history_;
    // The entry shown in the line; kHistoryLength while none is.
    int historyRow_ = kHistoryLength;
};

extern TForm34* Form34;
