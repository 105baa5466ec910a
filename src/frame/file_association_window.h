// The "Associate" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm29 : public Form {
    Q_OBJECT
public:
    TForm29();
    void FormCreate() override;

};

extern TForm29* Form29;
