// The "Add text" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QComboBox;
class QLineEdit;

class TForm84 : public Form {
    Q_OBJECT
public:
    TForm84();
    void FormCreate() override;

    // The text to insert.
    QLineEdit* Edit2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
};

extern TForm84* Form84;
