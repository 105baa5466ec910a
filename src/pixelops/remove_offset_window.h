// The "Remove offset" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm27 : public Form {
    Q_OBJECT
public:
    TForm27();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm27* Form27;
