// The "Graph settings" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm89 : public Form {
    Q_OBJECT
public:
    TForm89();
    void FormCreate() override;

};

extern TForm89* Form89;
