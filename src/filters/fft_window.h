// The "FFT" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;
class QSlider;

class TForm37 : public Form {
    Q_OBJECT
public:
    TForm37();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QSlider* TrackBar1 = nullptr;
};

extern TForm37* Form37;
