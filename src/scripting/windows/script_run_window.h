// The "Run" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm79 : public Form {
    Q_OBJECT
public:
    TForm79();
    void FormCreate() override;

};

extern TForm79* Form79;
