// The "Progress bar" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm53 : public Form {
    Q_OBJECT
public:
    TForm53();
    void FormCreate() override;

};

extern TForm53* Form53;
