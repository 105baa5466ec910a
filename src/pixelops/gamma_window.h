// The "Gamma" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;
class QSlider;

class TForm54 : public Form {
    Q_OBJECT
public:
    TForm54();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
    QSlider* TrackBar1 = nullptr;
};

extern TForm54* Form54;
