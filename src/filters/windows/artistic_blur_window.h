// The "Artistic blur (glow)" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm71 : public Form {
    Q_OBJECT
public:
    TForm71();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm71* Form71;
