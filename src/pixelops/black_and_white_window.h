// The "Black and white" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm62 : public Form {
    Q_OBJECT
public:
    TForm62();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm62* Form62;
