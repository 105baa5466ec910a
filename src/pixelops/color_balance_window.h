// The "Color balance" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm67 : public Form {
    Q_OBJECT
public:
    TForm67();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm67* Form67;
