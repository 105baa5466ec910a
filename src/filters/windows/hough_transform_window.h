// The "Hough transform" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm69 : public Form {
    Q_OBJECT
public:
    TForm69();
    void FormCreate() override;

};

extern TForm69* Form69;
