// The "Add Logo" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm31 : public Form {
    Q_OBJECT
public:
    TForm31();
    void FormCreate() override;

};

extern TForm31* Form31;
