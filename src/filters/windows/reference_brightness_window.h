// The "Reference brightness" window: a two-point calibration between astronomical magnitude and
// sample brightness (flux = CalibSlope · brightness + CalibOffset) for the statistics window's
// magnitude, and a chart of the calibration curve.
#pragma once

#include "platform/form.h"

class QChartView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class TForm19 : public Form {
    Q_OBJECT
public:
    TForm19();
    void FormCreate() override;

    // Magnitudes typed, their fluxes and the brightness taken for each calibration point; the
    // scale they give. All 0 at start.
    long double CalibMag1 = 0;
    long double CalibMag2 = 0;
    long double CalibFlux1 = 0;
    long double CalibFlux2 = 0;
    long double CalibColor1 = 0;
    long double CalibColor2 = 0;
    long double CalibSlope = 0;
    long double CalibOffset = 0;

    // "Calibrate" of the first and second point: reads the magnitude typed for the point ("," or
    // "." as the decimal separator) and takes the statistics window's maximum or mean as its
    // brightness. A text that is not a number shows "'<text>' is not a valid magnitude." and
    // changes nothing.
    void Button2Click();
    void Button3Click();
    // "Apply": computes the scale from the two points (equal brightnesses keep the slope) and
    // hides the window.
    void Button1Click();
    // "Draw Curve": computes the scale and draws magnitude against brightness c = 10, 20 … 65530
    // wherever the flux is positive.
    void Button4Click();
    // Shows the two brightnesses (every second, while visible).
    void Timer1Timer();

    // "Calibration method": "Maximum value" (checked) or "Arithmetic average".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    // Magnitudes of the two points, "  ,  " at start (two digits, a comma, two digits).
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    // Brightnesses of the two points, "-" at start.
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QChartView* Chart1 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    // Takes the brightness and the magnitude of one point; false when the text is refused.
    bool calibratePoint(const QLineEdit* field, long double& magnitude, long double& colour);
    // Computes the fluxes, the slope and the offset from the two points.
    void applyCalibration();
};

extern TForm19* Form19;
