// The "Color processing" window.
// Not yet built: only its creation handler, which shows the editor maximised when a file was
// named on the command line.
#pragma once

#include "platform/form.h"

class TForm58 : public Form {
    Q_OBJECT
public:
    TForm58();
    void FormCreate() override;

    // "Original": draws the unprocessed preview back (readers run it after a load while this
    // window is visible). Not yet built.
    void Button8Click();
};

extern TForm58* Form58;
