// The "Selection" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QCheckBox;
class QRadioButton;

class TForm88 : public Form {
    Q_OBJECT
public:
    TForm88();
    void FormCreate() override;

    QCheckBox* CheckBox1 = nullptr;
    QRadioButton* RadioButton10 = nullptr;
    QRadioButton* RadioButton14 = nullptr;
    // Draws the outline of the selection into the editor's view.
    void RedrawSelectionMask() {}
};

extern TForm88* Form88;
