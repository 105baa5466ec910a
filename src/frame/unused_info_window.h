// The "Info" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm22 : public Form {
    Q_OBJECT
public:
    TForm22();
    void FormCreate() override;

};

extern TForm22* Form22;
