// The "Port settings" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm13 : public Form {
    Q_OBJECT
public:
    TForm13();
    void FormCreate() override;

};

extern TForm13* Form13;
