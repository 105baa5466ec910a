// The "Remove red eyes effect" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm68 : public Form {
    Q_OBJECT
public:
    TForm68();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm68* Form68;
