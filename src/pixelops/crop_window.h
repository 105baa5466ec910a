// The "Crop" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm30 : public Form {
    Q_OBJECT
public:
    TForm30();
    void FormCreate() override;

};

extern TForm30* Form30;
