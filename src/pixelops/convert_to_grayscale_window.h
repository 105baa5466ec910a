// The "Convert to grayscale" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm99 : public Form {
    Q_OBJECT
public:
    TForm99();
    void FormCreate() override;

};

extern TForm99* Form99;
