// The "Savitzky-Golay filters" window: smoothing with the coefficients of a quadratic fit laid
// along four lines through each pixel.
#pragma once

#include "platform/form.h"

class QComboBox;
class QGroupBox;
class QPushButton;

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
