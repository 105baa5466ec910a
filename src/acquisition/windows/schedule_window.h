// The "Schedule" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm6 : public Form {
    Q_OBJECT
public:
    TForm6();
    void FormCreate() override;

};

extern TForm6* Form6;
