// The "Language" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QComboBox;

class TForm102 : public Form {
    Q_OBJECT
public:
    TForm102();
    void FormCreate() override;

    // The languages of the language file.
    QComboBox* ComboBox1 = nullptr;
    // The language saved in the settings file (index into ComboBox1).
    std::uint16_t LanguageIndex = 0;
    // Applies the language chosen in ComboBox1.
    void ComboBox1Change() {}
};

extern TForm102* Form102;
