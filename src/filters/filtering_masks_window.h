// The "Filtering masks" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QComboBox;

class TForm42 : public Form {
    Q_OBJECT
public:
    TForm42();
    void FormCreate() override;

    QComboBox* ComboBox1 = nullptr;
};

extern TForm42* Form42;
