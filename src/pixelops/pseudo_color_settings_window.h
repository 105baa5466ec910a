// The "Pseudo color settings" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm45 : public Form {
    Q_OBJECT
public:
    TForm45();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm45* Form45;
