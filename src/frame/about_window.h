// The "About" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm2 : public Form {
    Q_OBJECT
public:
    TForm2();
    void FormCreate() override;

};

extern TForm2* Form2;
