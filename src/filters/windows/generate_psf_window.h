// The "Generate PSF" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class QPushButton;

class TForm39 : public Form {
    Q_OBJECT
public:
    TForm39();
    void FormCreate() override;

    QPushButton* Button1 = nullptr;
};

extern TForm39* Form39;
