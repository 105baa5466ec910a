// The "Grid" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm64 : public Form {
    Q_OBJECT
public:
    TForm64();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm64* Form64;
