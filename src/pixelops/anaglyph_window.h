// The "3D images" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm55 : public Form {
    Q_OBJECT
public:
    TForm55();
    void FormCreate() override;

};

extern TForm55* Form55;
