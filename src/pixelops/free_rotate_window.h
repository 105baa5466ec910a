// The "Free Rotate " window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm87 : public Form {
    Q_OBJECT
public:
    TForm87();
    void FormCreate() override;

};

extern TForm87* Form87;
