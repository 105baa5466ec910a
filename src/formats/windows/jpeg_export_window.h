// The "Saving JPEG" window: the compression quality of the JPEG file the Save command writes.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;
class QSlider;

class TForm50 : public Form {
    Q_OBJECT
public:
    TForm50();
    void FormCreate() override;

    // "Compression quality", 1..100 between "Low quality" and "High quality".
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;        // the position followed by " %"
    QPushButton* Button1 = nullptr;  // "Save"

    // "Save": writes TForm11.SaveFileName with the chosen quality and hides the window.
    bool Button1Click();
    void TrackBar1Change();
};

extern TForm50* Form50;
