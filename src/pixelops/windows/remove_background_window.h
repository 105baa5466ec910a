// The "Remove background" window: subtracts each tile's mean from the edited plane.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm17 : public Form {
    Q_OBJECT
public:
    TForm17();
    void FormCreate() override;

    // "Apply": hides the window and removes the background with the chosen tile size (100, 50, 10
    // or the custom size), the limit and the only-below choice.
    void Button1Click();
    // The tile-size choices: the first three disable the custom size, "Custom" enables it.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    // The limit is enabled only while "remove only below luminance" is checked.
    void CheckBox1Click();
    // Subtracts each s × s tile's rounded mean from LayerPlane (only samples below `limit` when
    // onlyBelow is set), progress per tile row; redraws.
    void Remove_Background(int s, std::uint16_t limit, bool onlyBelow);

    // "Sample size".
    QGroupBox* SampleSizeGroup = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Large (100x100)", checked
    QRadioButton* RadioButton2 = nullptr;  // "Medium (50x50)"
    QRadioButton* RadioButton3 = nullptr;  // "Small (10x10)"
    QRadioButton* RadioButton4 = nullptr;  // "Custom"
    QSpinBox* SpinEdit1 = nullptr;         // custom tile size, 2..1000
    // "Options".
    QGroupBox* OptionsGroup = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "remove only below luminance"
    QSpinBox* SpinEdit2 = nullptr;   // the limit, 0..65535
    QPushButton* Button1 = nullptr;  // "Apply"; enabled in single-plane mode only
};

extern TForm17* Form17;
