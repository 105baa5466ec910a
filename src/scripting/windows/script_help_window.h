// The "Script language help" window: the help pages of the program folder's "help1/" as a list of
// topics, and the chosen page.
#pragma once

#include "platform/form.h"

class QListWidget;
class QTextEdit;

class TForm35 : public Form {
    Q_OBJECT
public:
    TForm35();
    void FormCreate() override;

    // The topics: each file's name up to its first ".", lower-cased (the row keeps the file's own
    // name, which is what is loaded).
    QListWidget* ListBox2 = nullptr;
    // The chosen page, read-only.
    QTextEdit* RichEdit1 = nullptr;

    // Loads the chosen topic's page.
    void ListBox2Click();

    // "help1/" in the program folder.
    static QString helpFolder();

protected:
    // Lists the plain files of "help1/".
    void FormShow() override;
};

extern TForm35* Form35;
