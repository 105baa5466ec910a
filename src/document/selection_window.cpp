/*
 * Builds the Selection tool window as form 88 with one checkbox and two radio buttons, and calls
 * startupTick when the form is created.
 */
#include "document/selection_window.h"

#include <QCheckBox>
#include <QRadioButton>

#include "frame/startup.h"

TForm88* Form88 = nullptr;

TForm88::TForm88() : Form(88, QStringLiteral("Selection"), FormKind::Tool)
{
    // Each control is added under the name it is stored as.
    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("show selection"));
    RadioButton10 = addControl<QRadioButton>("RadioButton10", QStringLiteral("Spot "));
    RadioButton14 = addControl<QRadioButton>("RadioButton14", QStringLiteral("Custom"));
}

void TForm88::FormCreate() { startupTick(); }
