// The "Old photography" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm86 : public Form {
    Q_OBJECT
public:
    TForm86();
    void FormCreate() override;

};

extern TForm86* Form86;
