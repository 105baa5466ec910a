// The "Zoom" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm14 : public Form {
    Q_OBJECT
public:
    TForm14();
    void FormCreate() override;

    int OverviewMouseX = 0;
    int OverviewMouseY = 0;
};

extern TForm14* Form14;
