// The "Night Colors" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm5 : public Form {
    Q_OBJECT
public:
    TForm5();
    void FormCreate() override;

};

extern TForm5* Form5;
