// The "Remove red eyes effect" window: a live colour read-out under the cursor, the strength
// curve of the factor, red-eye reduction around the point picked on the image, and the
// automatic reduction of the editor's Tools menu.
#pragma once

#include "platform/form.h"

class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

class TForm68 : public Form {
    Q_OBJECT
public:
    TForm68();
    void FormCreate() override;

    // "Apply": reduces red around the point picked in the statistics window (PickedX, PickedY,
    // box side TForm16.SpinEdit1) with the factor, then redraws. Refused with the message on
    // incomplete colour planes.
    void Button1Click();
    // Reduces red in every red pixel of the image (the editor's "Remove red eyes effect (auto)"),
    // then redraws. Refused with the message on incomplete colour planes.
    void RemoveRedEyesEffectAuto();
    // The read-out, every 200 ms while the window is shown: in colour mode, enables Apply exactly
    // while a point is picked; while none is, shows the mean colour of the box under the cursor
    // ("N/A" when it holds no pixel of the image). Nothing while hidden or in single-plane mode.
    void Timer1Timer();
    // "Factor" changed: redraws the strength curve.
    void TrackBar1Change();
    // Refills the chart with the strength curve of the factor and the statistics window's box.
    void drawStrengthCurve();

    QLabel* Label1 = nullptr;  // mean red
    QLabel* Label2 = nullptr;  // mean green
    QLabel* Label3 = nullptr;  // mean blue
    QProgressBar* ProgressBar1 = nullptr;  // mean red, 0..65535
    QSlider* TrackBar1 = nullptr;          // "Factor", 1..9
    QPushButton* Button1 = nullptr;
    QChartView* Chart1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void FormShow() override;
    void FormHide() override;
};

extern TForm68* Form68;
