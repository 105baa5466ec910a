// The "Add text" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm84 : public Form {
    Q_OBJECT
public:
    TForm84();
    void FormCreate() override;

};

extern TForm84* Form84;
