// The "Add Series" window: appends a series of captures to camera control's task list.
#pragma once

#include "platform/form.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

class TForm33 : public Form {
    Q_OBJECT
public:
    TForm33();
    void FormCreate() override;

    QSpinBox* SpinEdit1 = nullptr;   // "Series count" 1..65000
    QCheckBox* CheckBox1 = nullptr;  // "Mirror lock-up enabled"
    QPushButton* Button1 = nullptr;  // "Add"

    // Appends, per repetition, a mirror lock-up (when checked), a Capture and a Wait with
    // camera control's seconds, then hides the window. A series that would overfill the task
    // list is refused and adds nothing.
    void Button1Click();
};

extern TForm33* Form33;
