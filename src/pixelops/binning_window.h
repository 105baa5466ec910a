// The "Binning" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm36 : public Form {
    Q_OBJECT
public:
    TForm36();
    void FormCreate() override;

};

extern TForm36* Form36;
