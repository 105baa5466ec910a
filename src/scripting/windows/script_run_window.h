// The "Run" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm79 : public Form {
    Q_OBJECT
public:
    TForm79();
    void FormCreate() override;

    // Starts one run of the script editor's script on the open image.
    void Interpreter();
    // Checks the script editor's lines: the messages go to its log, leading blanks are removed
    // from its lines. Always false.
    bool CheckSyntax();
};

extern TForm79* Form79;
