// The "Opening JPEG" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm49 : public Form {
    Q_OBJECT
public:
    TForm49();
    void FormCreate() override;

};

extern TForm49* Form49;
