// The "Help editor" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm80 : public Form {
    Q_OBJECT
public:
    TForm80();
    void FormCreate() override;

};

extern TForm80* Form80;
