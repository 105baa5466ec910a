// The "Choose External Converter" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm7 : public Form {
    Q_OBJECT
public:
    TForm7();
    void FormCreate() override;

};

extern TForm7* Form7;
