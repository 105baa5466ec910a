// The "Histogram" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm12 : public Form {
    Q_OBJECT
public:
    TForm12();
    void FormCreate() override;

    // Refills the histogram chart from the image (every redraw).
    void drawhist() {}
};

extern TForm12* Form12;
