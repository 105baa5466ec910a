// The "Saving JPEG" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm50 : public Form {
    Q_OBJECT
public:
    TForm50();
    void FormCreate() override;

};

extern TForm50* Form50;
