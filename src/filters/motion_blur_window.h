// The "Motion blur" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm93 : public Form {
    Q_OBJECT
public:
    TForm93();
    void FormCreate() override;

};

extern TForm93* Form93;
