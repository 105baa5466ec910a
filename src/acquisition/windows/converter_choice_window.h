// The "Choose External Converter" window: the default converter program or a custom one.
#pragma once

#include <QString>

#include "platform/form.h"

class QLabel;
class QPushButton;
class RadioGroup;

class TForm7 : public Form {
    Q_OBJECT
public:
    TForm7();
    void FormCreate() override;

    // File name of the converter program shipped in the program's "converters/" folder.
    static constexpr const char* DefaultConverterProgram = "orvantica-rawconv";
    // The default converter program in the program folder.
    static QString defaultConverterPath();

    // Item 0 makes the default program the converter; item 1 ("Custom") keeps the current one
    // until "Choose..." picks another. Both show the choice in the converter window.
    void RadioGroup1Click();
    // "Choose...": an executable file picked in the open dialog becomes the converter.
    void Button1Click();
    // "OK".
    void Button2Click();

    // The converter program that conversions start.
    QString ConverterPath;
    // Converter path and choice as the settings file holds them.
    QString SavedConverterPath;
    int SavedConverterChoice = 0;
    // The default converter or "Custom".
    RadioGroup* RadioGroup1 = nullptr;
    // Shows the converter program's full path.
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // What the open dialog of "Choose..." remembers.
    orv::FileDialogMemory OpenDialog1;
};

extern TForm7* Form7;
