// The "Remove overexposures" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm66 : public Form {
    Q_OBJECT
public:
    TForm66();
    void FormCreate() override;

};

extern TForm66* Form66;
