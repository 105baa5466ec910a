// The "Hough transform" dialog: replaces the edited plane by its line transform (filters/hough.h)
// with the chosen angle precision and number of periods. The script's "hough" sets the four
// precision buttons and the periods field and runs "Apply".
#pragma once

#include "platform/form.h"

class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm69 : public Form {
    Q_OBJECT
public:
    TForm69();
    void FormCreate() override;

    // "Apply": hides the dialog, resets the editor's gauge, transforms LayerPlane with the chosen
    // precision and periods, gives the document the transform's size and redraws (which commits
    // and takes the undo snapshot). The gauge shows the rows voted so far. In colour mode, or
    // without an image, nothing changes.
    void Button1Click();

    // Whether "Apply" has an image to work on: a single-plane image whose edited plane holds it.
    bool transformAvailable() const;
    // The angle steps N of the checked precision button: 36, 180, 360 (the default) or 1800.
    int angleSteps() const;

    // "Percision": "5 deg. (36 pix.)", "1 deg. (180pix.)", "0.5 deg. (360 pix)" (checked),
    // "0.1 deg. (1800 pix.)".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    // "Periods:" 1..5, 1 at start: the angles run over 0..P·π.
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
};

extern TForm69* Form69;
