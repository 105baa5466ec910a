// The "Translations" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm23 : public Form {
    Q_OBJECT
public:
    TForm23();
    void FormCreate() override;

};

extern TForm23* Form23;
