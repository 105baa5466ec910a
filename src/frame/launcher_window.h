// The "Launcher": the program's main window, opening the other top-level windows, the batch
// and video windows, the homepage, the about and language windows.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;

class TForm38 : public Form {
    Q_OBJECT
public:
    TForm38();
    // Sets the version text and moves the window to the screen's top-left corner.
    void FormCreate() override;
    // The version text again, as every showing and painting does.
    void FormPaint();

    // The buttons' actions.
    void SpeedButton1Click();  // camera control
    void SpeedButton3Click();  // converter
    void SpeedButton2Click();  // editor
    void SpeedButton4Click();  // batch
    void SpeedButton8Click();  // video capture
    void SpeedButton5Click();  // homepage in the user's browser
    void SpeedButton6Click();  // about, modal
    void SpeedButton7Click();  // language
    // "Close launcher": the close rule, as closing the window does.
    void StaticText3Click();
    // Belongs to no control and never runs: shows camera control.
    void Image1Click();

    QLabel* Label1 = nullptr;  // the version, in the dark red band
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
    // Always keeps the window open: the close rule hides it or ends the program itself.
    void FormClose(CloseAction& action) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The close rule of the launcher.
    void closeLauncher();
};

extern TForm38* Form38;
