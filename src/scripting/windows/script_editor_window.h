// The "Script editor" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QCheckBox;
class QPlainTextEdit;
class QTextEdit;

class TForm78 : public Form {
    Q_OBJECT
public:
    TForm78();
    void FormCreate() override;

    // The script, one command per line.
    QTextEdit* RichEdit1 = nullptr;
    // "Debug mode": a script run shows each command word and argument in a box.
    QCheckBox* CheckBox2 = nullptr;
    // The log of script runs (read-only).
    QPlainTextEdit* Memo1 = nullptr;
};

extern TForm78* Form78;
