// Closing the editor and the end of the program as the editor applies it.

#include <QToolButton>

#include <initializer_list>

#include "document/editor_window.h"
#include "frame/forms.h"
#include "frame/shutdown.h"

namespace {

// The editor's tool buttons raised when it closes.
constexpr const char* raisedToolButtons[] = {
    "ToolButton1",  "ToolButton2",  "ToolButton4",  "ToolButton5",  "ToolButton6",
    "ToolButton8",  "ToolButton9",  "ToolButton10", "ToolButton11", "ToolButton13",
    "ToolButton14", "ToolButton15", "ToolButton17", "ToolButton18",
};

// The window a widget belongs to (a window docked into the editor is still a window of its own).
const Form* owningForm(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (const auto* form = qobject_cast<const Form*>(w)) return form;
    return nullptr;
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
    // The tool windows, in this order; hiding runs none of their closing handlers.
    for (Form* w : std::initializer_list<Form*>{
             Form12, Form14, Form15, Form16, Form17, Form19, Form20, Form21, Form22, Form24,
             Form27, Form29, Form30, Form31, Form32, Form34, Form36, Form37, Form42, Form43,
             Form54, Form55, Form56, Form57, Form58, Form59, Form60, Form61, Form62, Form64,
             Form66, Form67, Form68, Form69, Form70, Form71, Form73, Form74, Form75, Form76,
             Form77, Form78, Form79, Form80, Form81, Form82, Form83, Form84, Form85, Form88})
        if (w) w->Hide();
    // Raising a button from code runs none of its handlers (they follow clicks).
    for (const char* name : raisedToolButtons)
        for (QToolButton* button : findChildren<QToolButton*>(QString::fromLatin1(name)))
            if (owningForm(button) == this) button->setChecked(false);
    endProgramWhenNoTopLevelVisible();
}
