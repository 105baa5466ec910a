// The "Animated GIF" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm91 : public Form {
    Q_OBJECT
public:
    TForm91();
    void FormCreate() override;

};

extern TForm91* Form91;
