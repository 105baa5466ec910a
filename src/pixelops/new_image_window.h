// The "New" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm82 : public Form {
    Q_OBJECT
public:
    TForm82();
    void FormCreate() override;

};

extern TForm82* Form82;
