// The "Statistics" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QSpinBox;

class TForm16 : public Form {
    Q_OBJECT
public:
    TForm16();
    void FormCreate() override;

    bool PointPicked = false;
    int PickedX = 0;
    int PickedY = 0;
    int SpotMaxValue = 0;
    double SpotMeanValue = 0;
    // "Sample size": side of the square around the picked point, 1..1000.
    QSpinBox* SpinEdit1 = nullptr;
    // Key pressed in "Sample size": Enter (13) copies the size to the Selection window's box size.
    void SpinEdit1KeyDown(int key);
};

extern TForm16* Form16;
