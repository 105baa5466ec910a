// The "Add Images" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm92 : public Form {
    Q_OBJECT
public:
    TForm92();
    void FormCreate() override;

};

extern TForm92* Form92;
