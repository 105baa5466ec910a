/*
 * Shows the Layers dialog above other windows and passes its buttons on to the editor, Form11.
 * Each channel button shows its plane only when that plane is loaded, and closing the dialog
 * unpushes the editor's Layers button.
 */
#include "document/windows/layers_window.h"

#include <QToolButton>

#include "document/windows/editor_window.h"
#include "frame/startup.h"

TForm56* Form56 = nullptr;

TForm56::TForm56() : Form(56, QStringLiteral("Layers"), FormKind::Empty, QSize(334, 88))
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
}

void TForm56::FormCreate() { startupTick(); }

// The close itself is never stopped. Form11 and its button are checked first because either may
// not exist yet.
void TForm56::FormClose(CloseAction& action)
{
    (void)action;
    // The editor's "Layers" button stays pushed while this window is shown.
    if (Form11 && Form11->ToolButton13) Form11->ToolButton13->setChecked(false);
}

// The channel buttons do nothing while their plane is absent, and they need Form11 to exist
// already.
void TForm56::Button5Click()
{
    if (Form11->RedLoaded) Form11->Red1Click();
}

void TForm56::Button6Click()
{
    if (Form11->GreenLoaded) Form11->Green1Click();
}

void TForm56::Button7Click()
{
    if (Form11->BlueLoaded) Form11->Blue1Click();
}

void TForm56::Button8Click()
{
    if (Form11->LuminanceLoaded) Form11->Luminance1Click();
}

void TForm56::Button9Click()
{
    if (Form11->planesComplete()) {
        Form11->RGB1Click();
        return;
    }
    orv::messageDlg(colourPlanesMissingText(), orv::MsgIcon::Error, orv::MsgOk);
}

void TForm56::Button2Click() {}
