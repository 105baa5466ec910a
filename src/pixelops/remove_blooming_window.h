// The "Remove blooming" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm83 : public Form {
    Q_OBJECT
public:
    TForm83();
    void FormCreate() override;

};

extern TForm83* Form83;
