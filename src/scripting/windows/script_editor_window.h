// The "Script editor" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm78 : public Form {
    Q_OBJECT
public:
    TForm78();
    void FormCreate() override;

};

extern TForm78* Form78;
