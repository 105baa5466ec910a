// The "Form18" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm18 : public Form {
    Q_OBJECT
public:
    TForm18();
    void FormCreate() override;

};

extern TForm18* Form18;
