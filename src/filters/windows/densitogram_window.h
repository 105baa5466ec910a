// The "Densitogram" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm32 : public Form {
    Q_OBJECT
public:
    TForm32();
    void FormCreate() override;

};

extern TForm32* Form32;
