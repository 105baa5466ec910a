// The "FFT" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm81 : public Form {
    Q_OBJECT
public:
    TForm81();
    void FormCreate() override;

};

extern TForm81* Form81;
