// The "Decolorize" window: keeps one colour and turns the rest of the image grey.
#pragma once

#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

class TForm25 : public Form {
    Q_OBJECT
public:
    TForm25();
    void FormCreate() override;

    // "Apply": hides the window unless pinned; every pixel whose measure of the checked colour is
    // below the threshold turns grey, the others keep their colour or, with "single channel",
    // only the plane of that colour; redraws.
    void Button1Click();
    // The threshold slider and box follow each other.
    void TrackBar1Change();
    void SpinEdit1Change();
    // Toggles the pin.
    void Image1Click();

    // "Color": "Red" (checked), "Green", "Blue", "Cyan", "Magenta", "Yellow".
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    // "Preserve": "all channels" (checked), "single channel".
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    // "Threshold": 0..65535, 32767.
    QGroupBox* GroupBox3 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    // The pin picture.
    QLabel* Image1 = nullptr;
    bool Pinned = false;

protected:
    void FormShow() override;
};

extern TForm25* Form25;
