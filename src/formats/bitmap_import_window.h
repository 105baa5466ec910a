// The "Opening bitmap" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm21 : public Form {
    Q_OBJECT
public:
    TForm21();
    void FormCreate() override;

};

extern TForm21* Form21;
