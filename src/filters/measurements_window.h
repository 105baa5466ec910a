// The "Measurements" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm59 : public Form {
    Q_OBJECT
public:
    TForm59();
    void FormCreate() override;

};

extern TForm59* Form59;
