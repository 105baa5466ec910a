// The "Brightness Curve" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm24 : public Form {
    Q_OBJECT
public:
    TForm24();
    void FormCreate() override;

};

extern TForm24* Form24;
