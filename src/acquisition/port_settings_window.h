// The "Port settings" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QComboBox;
class QRadioButton;

class TForm13 : public Form {
    Q_OBJECT
public:
    TForm13();
    void FormCreate() override;

    QRadioButton* RadioButton1 = nullptr;  // "RS-232 (serial)"
    QRadioButton* RadioButton2 = nullptr;  // "LPT (parallel) "
    QRadioButton* RadioButton3 = nullptr;  // USB (hidden, disabled)
    QComboBox* ComboBox1 = nullptr;        // serial ports
    QComboBox* ComboBox2 = nullptr;        // parallel ports

};

extern TForm13* Form13;
