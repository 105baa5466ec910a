// The "Translations" window: a window that is never shown and holds the texts that the program
// puts on screen at run time as the items of its list ListBox1. Being ordinary list items of a
// window, they are translated with every other window; code reads them by index at the moment
// it needs them, so it always gets the current language.
#pragma once

#include <QString>

#include "platform/form.h"

class QListWidget;

class TForm23 : public Form {
    Q_OBJECT
public:
    TForm23();
    void FormCreate() override;

    // The string table, one text per item, read by index.
    QListWidget* ListBox1 = nullptr;
};

extern TForm23* Form23;

// Number of texts in the string table.
constexpr int TranslationStringCount = 49;

// Text `index` of the string table in the current language; empty for an index outside the
// table (or before the table window exists).
QString TranslationStrings(int index);
