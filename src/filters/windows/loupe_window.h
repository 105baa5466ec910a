// The "Zoom" window (the loupe): a 1:1 crop of 240 × 160 image pixels around the point under the
// mouse in the editor's overview, through the editor's display stretch, refreshed every 100 ms
// while the window is shown.
#pragma once

#include <QImage>

#include "platform/form.h"

class QLabel;
class QTimer;

class TForm14 : public Form {
    Q_OBJECT
public:
    TForm14();
    void FormCreate() override;

    // The size of Image1, taken at creation: 240 and 160.
    int LoupeWidth = 0;
    int LoupeHeight = 0;
    // The last mouse position over the editor's overview (written by the editor while visible).
    int OverviewMouseX = 0;
    int OverviewMouseY = 0;
    // The crop, 241 × 161 (one more than twice the half size each way).
    QImage LoupeBitmap;

    // Paints LoupeBitmap around the image point under OverviewMouseX/Y and shows it; nothing
    // while the overview has no area.
    void Timer1Timer();

    // The picture, 240 × 160, shows the top-left 240 × 160 pixels of LoupeBitmap.
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // Showing starts the timer, hiding and closing stop it; closing releases the "Zoom" toggle.
    void FormShow() override;
    void FormHide() override;
    void FormClose(CloseAction& action) override;
};

extern TForm14* Form14;
