// The "Layers" window: an empty dialog shown beside the editor's "Layers" tool button, with the
// channel operations of the editor's channel pop-up as methods.
#pragma once

#include "platform/form.h"

class TForm56 : public Form {
    Q_OBJECT
public:
    TForm56();
    void FormCreate() override;

    // Show the red, green, blue channel or the (empty) luminance item when that plane is loaded.
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    // Show the colour composite when the three planes are loaded and equal in size; otherwise
    // an error box says why not.
    void Button9Click();
    void Button2Click();

protected:
    void FormClose(CloseAction& action) override;
};

extern TForm56* Form56;
