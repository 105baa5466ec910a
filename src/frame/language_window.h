// The "Language" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include "platform/form.h"

class TForm102 : public Form {
    Q_OBJECT
public:
    TForm102();
    void FormCreate() override;

};

extern TForm102* Form102;
