// The "Console" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm34 : public Form {
    Q_OBJECT
public:
    TForm34();
    void FormCreate() override;

};

extern TForm34* Form34;
