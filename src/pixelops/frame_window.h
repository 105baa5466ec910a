// The "Frame" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm61 : public Form {
    Q_OBJECT
public:
    TForm61();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm61* Form61;
