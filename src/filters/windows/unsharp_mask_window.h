// The "Unsharp mask" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm94 : public Form {
    Q_OBJECT
public:
    TForm94();
    void FormCreate() override;

};

extern TForm94* Form94;
