// The "New" window: replaces the image by a white colour image of the chosen size.
#pragma once

#include "platform/form.h"

class QPushButton;
class QSpinBox;

class TForm82 : public Form {
    Q_OBJECT
public:
    TForm82();
    void FormCreate() override;

    // "Ok": a width × height colour image, every sample 65535, fully selected, in colour mode;
    // redraws. A size the program cannot hold is refused with "Image too large!", leaving the
    // image as it was and the window open.
    void Button1Click();

    // "Width:" and "Height:", 1..100000 (800 × 600 at first).
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QPushButton* Button1 = nullptr;
};

extern TForm82* Form82;
