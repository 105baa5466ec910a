// The "Scattergram" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm74 : public Form {
    Q_OBJECT
public:
    TForm74();
    void FormCreate() override;

};

extern TForm74* Form74;
