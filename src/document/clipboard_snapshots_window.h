// The "Clipboard" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm20 : public Form {
    Q_OBJECT
public:
    TForm20();
    void FormCreate() override;

    QPushButton* Button2 = nullptr;
    int ClipboardCounter = 0;
    // Takes an undo snapshot when the editor's "undo" box is checked.
    void SaveHistory2() {}
};

extern TForm20* Form20;
