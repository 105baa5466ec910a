// The "Wiener filter" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QProgressBar;

class TForm47 : public Form {
    Q_OBJECT
public:
    TForm47();
    void FormCreate() override;

    // Progress of the filter; the spectrum window resets it before showing the window.
    QProgressBar* Gauge1 = nullptr;
};

extern TForm47* Form47;
