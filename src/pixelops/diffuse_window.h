// The "Diffuse" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm76 : public Form {
    Q_OBJECT
public:
    TForm76();
    void FormCreate() override;

};

extern TForm76* Form76;
