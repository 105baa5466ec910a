// The "Add Series" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm33 : public Form {
    Q_OBJECT
public:
    TForm33();
    void FormCreate() override;

};

extern TForm33* Form33;
