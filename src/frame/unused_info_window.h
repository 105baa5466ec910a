// "Info": a window with one centred label that is created and counted at start-up and never
// shown; the editor's closing hides it with its other windows.
#pragma once

#include "platform/form.h"

class QLabel;

class TForm22 : public Form {
    Q_OBJECT
public:
    TForm22();
    // Counts the window on the splash.
    void FormCreate() override;

    QLabel* Label1 = nullptr;  // "Label1", centred
};

extern TForm22* Form22;
