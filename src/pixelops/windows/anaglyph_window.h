// The "3D images" window: makes a red–cyan or red–blue anaglyph of two bitmap or JPEG files and
// writes it as a new 24-bit bitmap file. It touches no image of the editor.
#pragma once

#include "platform/form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm55 : public Form {
    Q_OBJECT
public:
    TForm55();
    void FormCreate() override;

    // "Make 3D image": asks for the output file (and whether to overwrite it), reads the two
    // pictures and writes their anaglyph. Missing or unreadable pictures, pictures of different
    // sizes and a failed write are reported; nothing is written then.
    void Button1Click();
    // "Open..." beside the first and the second file name.
    void Button2Click();
    void Button3Click();

    QSpinBox* SpinEdit1 = nullptr;        // "Shift X:"
    QSpinBox* SpinEdit2 = nullptr;        // "Shift Y"
    QRadioButton* RadioButton1 = nullptr;  // "Red - Cyan"
    QRadioButton* RadioButton2 = nullptr;  // "Red - Blue"
    QLineEdit* Edit1 = nullptr;            // the first picture
    QLineEdit* Edit2 = nullptr;            // the second picture
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    // The dialogs' names, folders and filters between showings.
    orv::FileDialogMemory OpenDialog1;
    orv::FileDialogMemory SaveDialog1;

private:
    void chooseInto(QLineEdit* edit);
};

extern TForm55* Form55;
