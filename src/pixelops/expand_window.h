// The "Expand" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm44 : public Form {
    Q_OBJECT
public:
    TForm44();
    void FormCreate() override;

};

extern TForm44* Form44;
