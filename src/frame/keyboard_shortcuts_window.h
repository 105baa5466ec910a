// The "Keyboard shortcuts" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm98 : public Form {
    Q_OBJECT
public:
    TForm98();
    void FormCreate() override;

};

extern TForm98* Form98;
