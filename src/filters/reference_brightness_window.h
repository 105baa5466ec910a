// The "Reference brightness" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm19 : public Form {
    Q_OBJECT
public:
    TForm19();
    void FormCreate() override;

};

extern TForm19* Form19;
