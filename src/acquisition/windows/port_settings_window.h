// The "Port settings" window: serial or parallel shutter port, and which one.
#pragma once

#include "platform/form.h"

class QComboBox;
class QPushButton;
class QRadioButton;

class TForm13 : public Form {
    Q_OBJECT
public:
    TForm13();
    void FormCreate() override;

    QRadioButton* RadioButton1 = nullptr;  // "RS-232 (serial)"
    QRadioButton* RadioButton2 = nullptr;  // "LPT (parallel) "
    QRadioButton* RadioButton3 = nullptr;  // USB (hidden, disabled)
    QComboBox* ComboBox1 = nullptr;        // serial ports "COM 1" … "COM 255"
    QComboBox* ComboBox2 = nullptr;        // parallel ports "LPT1" … "LPT3"
    QPushButton* Button1 = nullptr;        // "OK"

    // Serial chosen: opens the chosen serial port.
    void RadioButton1Click();
    // Serial port chosen: closes the open one and opens the new one.
    void ComboBox1Change();
    // Parallel chosen: closes the serial port and switches to the chosen parallel port when
    // the parallel-port driver runs.
    void RadioButton2Click();
    // Parallel port chosen.
    void ComboBox2Change();
    void Button1Click();

private:
    // PortNumber, the port label and LptAddress for the chosen parallel row.
    void chooseParallelPort();
};

extern TForm13* Form13;
