/*
 * Defines the global Form7 and the "Choose External Converter" tool window, with a two-choice
 * radio group and Label1 for the converter path.
 */
#include "acquisition/converter_choice_window.h"

#include <QLabel>

#include "frame/startup.h"
#include "platform/radio_group.h"

TForm7* Form7 = nullptr;

TForm7::TForm7() : Form(7, QStringLiteral("Choose External Converter"), FormKind::Tool)
{
    RadioGroup1 = addControl<RadioGroup>("RadioGroup1", QString());
    // Item 0 reads "orvantica-rawconv (default)" and is preselected; item 1 is "Custom".
    RadioGroup1->setItems({QString::fromLatin1(DefaultConverterProgram) + QStringLiteral(" (default)"),
                           QStringLiteral("Custom")});
    RadioGroup1->setItemIndex(0);
    Label1 = addControl<QLabel>("Label1");
}

void TForm7::FormCreate() { startupTick(); }
