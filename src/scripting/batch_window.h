// The "Batch" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm63 : public Form {
    Q_OBJECT
public:
    TForm63();
    void FormCreate() override;

};

extern TForm63* Form63;
