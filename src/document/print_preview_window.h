// The "Print preview" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm101 : public Form {
    Q_OBJECT
public:
    TForm101();
    void FormCreate() override;

};

extern TForm101* Form101;
