// The "Decolorize" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm25 : public Form {
    Q_OBJECT
public:
    TForm25();
    void FormCreate() override;

};

extern TForm25* Form25;
