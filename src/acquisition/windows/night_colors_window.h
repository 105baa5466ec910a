// The "Night Colors" window: the four colours of camera control's night scheme.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QFrame;

class TForm5 : public Form {
    Q_OBJECT
public:
    TForm5();
    void FormCreate() override;

    // Colour samples ("Change..."): window, font, background and progress colour of the night
    // scheme, each shown as the panel's background (QPalette::Window).
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;

    void Panel1Click();
    void Panel2Click();
    void Panel3Click();
    void Panel4Click();

    // Shows a colour (0x00BBGGRR) on a panel.
    static void setPanelColour(QFrame* panel, std::int32_t bgr);

private:
    // Lets the user pick a new value for `colour`; the panel and, in night mode, the scheme
    // follow.
    void changeColour(QFrame* panel, std::int32_t& colour);
};

extern TForm5* Form5;
