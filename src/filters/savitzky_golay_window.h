// The "Savitzky-Golay filters" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm96 : public Form {
    Q_OBJECT
public:
    TForm96();
    void FormCreate() override;

};

extern TForm96* Form96;
