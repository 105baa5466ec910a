// The "Histogram" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm8 : public Form {
    Q_OBJECT
public:
    TForm8();
    void FormCreate() override;

};

extern TForm8* Form8;
