// The "Associate" window: makes the program the user's default opener of chosen image file
// types.
#pragma once

#include <QString>

#include "platform/form.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

class TForm29 : public Form {
    Q_OBJECT
public:
    TForm29();
    void FormCreate() override;

    // "Associate": registers every checked type, CheckBox1 to CheckBox18 in that order, reports
    // the types that failed in one message, and hides the window.
    void Button1Click();
    // "Select all" and "Unselect all".
    void Button2Click();
    void Button3Click();

    // Registers the program as the opener of files ending in "." + `extension` (upper case);
    // empty when done, otherwise the reason it failed.
    QString AssociateExtension(const QString& extension);

    // The check boxes in control order, with their extensions: BMP, GIF, FITS, FIT, TGA, PPM,
    // JPG, PNG, TIFF, MNG, JP2, PCX, HIPS, RAS, WMF, EMF, CUR, ICO.
    QCheckBox* checkBox(int number) const { return CheckBoxes[number - 1]; }

    QGroupBox* GroupBox1 = nullptr;  // "Associate with extentions"
    QCheckBox* CheckBoxes[18] = {};  // CheckBox1 … CheckBox18
    QPushButton* Button2 = nullptr;  // "Select all"
    QPushButton* Button3 = nullptr;  // "Unselect all"
    QPushButton* Button1 = nullptr;  // "Associate"
};

extern TForm29* Form29;
