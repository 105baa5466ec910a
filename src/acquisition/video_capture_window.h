// The "Video capture (beta version)" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm26 : public Form {
    Q_OBJECT
public:
    TForm26();
    void FormCreate() override;

};

extern TForm26* Form26;
