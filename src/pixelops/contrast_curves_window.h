// The "Contrast curves" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm97 : public Form {
    Q_OBJECT
public:
    TForm97();
    void FormCreate() override;

};

extern TForm97* Form97;
