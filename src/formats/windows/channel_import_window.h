// What the two import dialogs ("Opening bitmap", "Opening JPEG") share: the "Load channel"
// group, the Load button, and the load itself with its colour-space and menu bookkeeping.
#pragma once

#include <functional>

#include "platform/form.h"

class QPushButton;
class QRadioButton;

class ChannelImportWindow : public Form {
    Q_OBJECT
public:
    ChannelImportWindow(int number, const QString& caption);

    // "Load channel"
    QRadioButton* RadioButton1 = nullptr;  // "Red"
    QRadioButton* RadioButton2 = nullptr;  // "Green"
    QRadioButton* RadioButton3 = nullptr;  // "Blue"
    QRadioButton* RadioButton5 = nullptr;  // "RGB" (checked)
    QPushButton* Button1 = nullptr;        // "Load"

    // "Load": reads TForm11.OpenFileName with the chosen channel. True when the image was loaded.
    virtual bool Button1Click() = 0;
    // The channel code of the radio buttons: 0 red, 1 green, 2 blue, 4 RGB.
    int channelCode() const;

protected:
    // Adds the Load button below the controls built so far and fixes the window's size.
    void addLoadButton();
    // Loads with `read(code)`: RGB sets ColorSpace to "RGB" first (restored when the read fails),
    // the window is hidden before or after the read, and a successful load ends as every import
    // dialog's does (masks, colour-processing "Original").
    bool load(const std::function<bool(int code)>& read, bool hideBeforeReading);
    // Shown while "always load RGB" is set: Load runs once, right after the showing.
    void FormShow() override;
};
