// The "Night Colors" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QFrame;

class TForm5 : public Form {
    Q_OBJECT
public:
    TForm5();
    void FormCreate() override;

    // Colour samples: window, font, background and progress colour of the night scheme.
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;

};

extern TForm5* Form5;
