// The "Savitzky-Golay filters" window: smoothing with the coefficients of a quadratic fit laid
// along four lines through each pixel.
#pragma once

#include <vector>

#include "platform/form.h"

class QComboBox;
class QGroupBox;
class QPushButton;

// The smoothing coefficients of a quadratic fit over 5, 11 or 17 points (list items 0, 1, 2),
// without their divisors 35, 429 and 323; empty for any other item. h is half their count.
std::vector<double> savitzkyGolayCoefficients(int item);

class TForm96 : public Form {
    Q_OBJECT
public:
    TForm96();
    void FormCreate() override;

    // "Apply": filters the image with the chosen coefficients (the star mask of
    // CustomSizeFilter); with nothing chosen it does nothing. The window stays open.
    void Button1Click();

    QGroupBox* GroupBox1 = nullptr;  // "Filter type"
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
};

extern TForm96* Form96;
