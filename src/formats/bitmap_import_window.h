// The "Opening bitmap" window: the channel to load and the decoder for a BMP file.
#pragma once

#include "platform/form.h"

class QComboBox;
class QPushButton;
class QRadioButton;

class TForm21 : public Form {
    Q_OBJECT
public:
    TForm21();
    void FormCreate() override;

    // "Load channel"
    QRadioButton* RadioButton1 = nullptr;  // "Red"
    QRadioButton* RadioButton2 = nullptr;  // "Green"
    QRadioButton* RadioButton3 = nullptr;  // "Blue"
    QRadioButton* RadioButton5 = nullptr;  // "RGB" (checked)
    // "Codec": "Windows (default)" (the platform decoder), "Orvantica (built-in)" (own parser)
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;        // "Load"

    // "Load": hides the window and reads TForm11.OpenFileName with the chosen channel and
    // decoder. True when the image was loaded.
    bool Button1Click();
    // The channel code of the radio buttons: 0 red, 1 green, 2 blue, 4 RGB.
    int channelCode() const;

protected:
    // Shown while "always load RGB" is set: Load runs once, right after the showing.
    void FormShow() override;
};

extern TForm21* Form21;
