// "Form18": a window without controls that is created and counted at start-up and never shown.
#pragma once

#include "platform/form.h"

class TForm18 : public Form {
    Q_OBJECT
public:
    TForm18();
    // Counts the window on the splash.
    void FormCreate() override;
};

extern TForm18* Form18;
