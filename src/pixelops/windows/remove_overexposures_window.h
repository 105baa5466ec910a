// The "Remove overexposures" window: blends a second, shorter exposure of the same scene from a
// bitmap or JPEG file into the bright parts of the colour image.
#pragma once

#include "pixelops/exposure_blend.h"
#include "platform/form.h"

class QRadioButton;
class QPushButton;

class TForm66 : public Form {
    Q_OBJECT
public:
    TForm66();
    void FormCreate() override;

    // "Apply": hides the window, then RemoveOverexposures.
    void Button1Click();
    // Asks for the second exposure and blends it into the three colour planes with the chosen
    // method, then redraws. Nothing happens when the dialog is cancelled; incomplete colour
    // planes, a file that cannot be read or one of another size are refused with a message and
    // change nothing.
    void RemoveOverexposures();
    // The method of the chosen radio button.
    orv::ExposureWeight chosenMethod() const;

    QRadioButton* RadioButton1 = nullptr;  // "Logarithmic"
    QRadioButton* RadioButton2 = nullptr;  // "Square root"
    QRadioButton* RadioButton3 = nullptr;  // "4th root"
    QRadioButton* RadioButton4 = nullptr;  // "Hyperbolic"
    QPushButton* Button1 = nullptr;
    // The open dialog's name, folder and filter between showings.
    orv::FileDialogMemory OpenDialog1;
};

extern TForm66* Form66;
