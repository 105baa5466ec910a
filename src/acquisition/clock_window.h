// The "Clock" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm3 : public Form {
    Q_OBJECT
public:
    TForm3();
    void FormCreate() override;

};

extern TForm3* Form3;
