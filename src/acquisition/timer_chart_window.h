// The "Timer" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm10 : public Form {
    Q_OBJECT
public:
    TForm10();
    void FormCreate() override;

};

extern TForm10* Form10;
