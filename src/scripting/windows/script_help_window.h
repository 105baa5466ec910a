// The "Script language help" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm35 : public Form {
    Q_OBJECT
public:
    TForm35();
    void FormCreate() override;

};

extern TForm35* Form35;
