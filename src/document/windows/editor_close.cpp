// Closing the editor and the end of the program as the editor applies it.

#include <QToolBar>
#include <QToolButton>

#include <array>

#include "document/windows/editor_window.h"
#include "frame/forms.h"
#include "frame/shutdown.h"

namespace {

// Every window that works on the editor's image or is opened from it; a window left on screen
// after the editor has gone would act on a hidden document. Hidden in this order.
std::array<Form*, 69> editorToolWindows()
{
    return {Form12, Form14, Form15, Form16, Form17, Form19, Form20, Form21, Form22, Form24,
            Form27, Form29, Form30, Form31, Form32, Form34, Form36, Form37, Form42, Form43,
            Form54, Form55, Form56, Form57, Form58, Form59, Form60, Form61, Form62, Form64,
            Form66, Form67, Form68, Form69, Form70, Form71, Form73, Form74, Form75, Form76,
            Form77, Form78, Form79, Form80, Form81, Form82, Form83, Form84, Form85, Form88,
            // Opened from the editor's menus, the spectrum and densitogram windows and the
            // file commands as well.
            Form25, Form35, Form39, Form44, Form45, Form47, Form49, Form50, Form86, Form87,
            Form89, Form93, Form94, Form95, Form96, Form97, Form98, Form99, Form101};
}

} // namespace

void TForm11::FormClose(CloseAction& action)
{
    // The question comes before anything is hidden; No leaves everything as it is.
    if (!topLevelVisibleBesides(this) && !confirmProgramEnd()) {
        action = CloseAction::None;
        return;
    }
    action = CloseAction::Hide;
    Hide();
    // Hiding runs none of the windows' closing handlers; a docked window's dock widget goes too.
    for (Form* w : editorToolWindows())
        if (w) w->Hide();
    // Every toggle of the toolbar follows its window; raising a button from code runs none of
    // its handlers (they follow clicks).
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar1")))
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->isCheckable() && button->objectName().startsWith(QLatin1String("ToolButton")))
                button->setChecked(false);
    endProgramWhenNoTopLevelVisible();
}
