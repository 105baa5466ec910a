// The "Remove background" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm17 : public Form {
    Q_OBJECT
public:
    TForm17();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm17* Form17;
