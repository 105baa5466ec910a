// The "3D View" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm43 : public Form {
    Q_OBJECT
public:
    TForm43();
    void FormCreate() override;

    // Redraws the 3D view; returns at once while the window is hidden.
    void draw3d() {}
};

extern TForm43* Form43;
