// The "Keyboard shortcuts" window: the editor's shortcuts as a fixed two-column list. It only
// describes the keys the editor's menus give; nothing is stored or changed here.
#pragma once

#include "platform/form.h"

class QTableWidget;

class TForm98 : public Form {
    Q_OBJECT
public:
    TForm98();
    void FormCreate() override;

    // "Key" and "Description", 13 rows, read-only.
    QTableWidget* shortcutList = nullptr;
};

extern TForm98* Form98;
