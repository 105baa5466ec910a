// The "Opening JPEG" window: the channel to load from a JPEG file.
#pragma once

#include "platform/form.h"

class QPushButton;
class QRadioButton;

class TForm49 : public Form {
    Q_OBJECT
public:
    TForm49();
    void FormCreate() override;

    // "Load channel"
    QRadioButton* RadioButton1 = nullptr;  // "Red"
    QRadioButton* RadioButton2 = nullptr;  // "Green"
    QRadioButton* RadioButton3 = nullptr;  // "Blue"
    QRadioButton* RadioButton5 = nullptr;  // "RGB" (checked)
    QPushButton* Button1 = nullptr;        // "Load"

    // "Load": reads TForm11.OpenFileName with the chosen channel, then hides the window. True
    // when the image was loaded.
    bool Button1Click();
    // The channel code of the radio buttons: 0 red, 1 green, 2 blue, 4 RGB.
    int channelCode() const;

protected:
    // Shown while "always load RGB" is set: Load runs once, right after the showing.
    void FormShow() override;
};

extern TForm49* Form49;
