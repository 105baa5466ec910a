// The "Launcher": the program's main window, opening the other top-level windows.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;

class TForm38 : public Form {
    Q_OBJECT
public:
    TForm38();
    void FormCreate() override;

    QLabel* Label1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "Camera control"
    QPushButton* SpeedButton3 = nullptr;  // "Converter"
    QPushButton* SpeedButton2 = nullptr;  // "Editor"
    QPushButton* SpeedButton4 = nullptr;  // "Batch"
    QPushButton* SpeedButton8 = nullptr;  // "Video capture"
    QPushButton* SpeedButton5 = nullptr;  // "Homepage"
    QPushButton* SpeedButton6 = nullptr;  // "About"
    QPushButton* SpeedButton7 = nullptr;  // "Language"
    QPushButton* StaticText3 = nullptr;   // "Close launcher"

protected:
    void FormShow() override;
};

extern TForm38* Form38;
