// The "Sharpening" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm73 : public Form {
    Q_OBJECT
public:
    TForm73();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm73* Form73;
