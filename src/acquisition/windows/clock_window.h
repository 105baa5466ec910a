// The "Clock" window: the local time and the local time shifted by two numbers of hours.
#pragma once

#include "platform/form.h"

class QDoubleSpinBox;
class QLabel;
class QTimer;

class TForm3 : public Form {
    Q_OBJECT
public:
    TForm3();
    void FormCreate() override;

    QLabel* Label1 = nullptr;            // local time
    QLabel* Label2 = nullptr;            // local time + SpinEdit1 hours
    QLabel* Label3 = nullptr;            // local time + SpinEdit2 hours
    QDoubleSpinBox* SpinEdit1 = nullptr;
    QDoubleSpinBox* SpinEdit2 = nullptr;
    QTimer* Timer1 = nullptr;            // 1 s

    // Updates the three times while the window is visible.
    void Timer1Timer();

protected:
    void FormClose(CloseAction& action) override;
};

extern TForm3* Form3;
