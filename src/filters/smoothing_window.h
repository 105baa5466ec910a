// The "Smoothing" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm95 : public Form {
    Q_OBJECT
public:
    TForm95();
    void FormCreate() override;

};

extern TForm95* Form95;
