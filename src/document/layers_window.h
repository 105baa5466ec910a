// The "Layers" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm56 : public Form {
    Q_OBJECT
public:
    TForm56();
    void FormCreate() override;

};

extern TForm56* Form56;
