// The "Add noise" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm70 : public Form {
    Q_OBJECT
public:
    TForm70();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm70* Form70;
