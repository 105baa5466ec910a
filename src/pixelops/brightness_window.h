// The "Brightness" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm15 : public Form {
    Q_OBJECT
public:
    TForm15();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm15* Form15;
