// The "Conversion" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm9 : public Form {
    Q_OBJECT
public:
    TForm9();
    void FormCreate() override;

};

extern TForm9* Form9;
