// The "Converter" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm4 : public Form {
    Q_OBJECT
public:
    TForm4();
    void FormCreate() override;

};

extern TForm4* Form4;
