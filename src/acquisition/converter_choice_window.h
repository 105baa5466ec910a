// The "Choose External Converter" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include <QString>

#include "platform/form.h"

class QLabel;
class RadioGroup;

class TForm7 : public Form {
    Q_OBJECT
public:
    TForm7();
    void FormCreate() override;

    // File name of the converter program shipped in the program's "converters/" folder.
    static constexpr const char* DefaultConverterProgram = "orvantica-rawconv";

    // The converter program that conversions start.
    QString ConverterPath;
    // Converter path and choice as the settings file holds them.
    QString SavedConverterPath;
    int SavedConverterChoice = 0;
    // The default converter or "Custom".
    RadioGroup* RadioGroup1 = nullptr;
    // Shows the converter path.
    QLabel* Label1 = nullptr;
};

extern TForm7* Form7;
