// The "Resize" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm75 : public Form {
    Q_OBJECT
public:
    TForm75();
    void FormCreate() override;

};

extern TForm75* Form75;
