// The "Color transformation" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm60 : public Form {
    Q_OBJECT
public:
    TForm60();
    void FormCreate() override;

};

extern TForm60* Form60;
