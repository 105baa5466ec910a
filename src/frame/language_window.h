// The "Language" window: the languages of the language file in a list; choosing one applies it
// to every window.
#pragma once

#include <QString>

#include <cstdint>

#include "platform/form.h"

class QComboBox;

class TForm102 : public Form {
    Q_OBJECT
public:
    TForm102();
    // Unless the no-language marker exists: lists the languages of the language file, makes
    // English (United States) active and chosen when the file has it, and translates this window.
    void FormCreate() override;

    // The languages of the language file ("Choose a language" while none is chosen); each item
    // holds its locale identifier as data.
    QComboBox* ComboBox1 = nullptr;
    // The language saved in the settings file (index into ComboBox1).
    std::uint16_t LanguageIndex = 0;
    // The language file: beside the executable, named after it with ".lcf".
    QString LanguageFile;

    // Applies the language chosen in ComboBox1 (a user's choice; start-up runs it with the saved
    // one), unless the no-language marker exists: loads it (nothing chosen: no language is
    // active), translates this window and every window "Form1" … "Form102", then puts back
    // what the windows held before: the settings, the choices of six lists, the editor's
    // file-list filter and the video output folder.
    void ComboBox1Change();
};

extern TForm102* Form102;

// The list callback of the language window: adds the name of locale `lcid` to the window's
// ComboBox1 with the identifier as the item's data; always asks for the next locale (1).
int AddLanguageItem(std::uint32_t lcid, QWidget* window);

// "noLanguage.txt" in the program folder: while it exists, languages are off.
QString NoLanguageMarker();
