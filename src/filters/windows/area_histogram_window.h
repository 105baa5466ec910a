// The "Histogram (area)" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm77 : public Form {
    Q_OBJECT
public:
    TForm77();
    void FormCreate() override;

};

extern TForm77* Form77;
