/*
 * Builds the port settings window with three radio buttons for the port kind and two combo boxes,
 * one for serial ports and one for parallel ports. Serial starts checked, and USB is hidden and
 * disabled.
 */
#include "acquisition/port_settings_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

#include "frame/startup.h"

TForm13* Form13 = nullptr;

TForm13::TForm13() : Form(13, QStringLiteral("Port settings"), FormKind::Tool)
{
    RadioButton1 = addControl<QRadioButton>("RadioButton1", QStringLiteral("RS-232 (serial)"));
    RadioButton2 = addControl<QRadioButton>("RadioButton2", QStringLiteral("LPT (parallel) "));
    RadioButton3 = addControl<QRadioButton>("RadioButton3", QStringLiteral("USB"));
    RadioButton3->setVisible(false);
    RadioButton3->setEnabled(false);
    // The group makes the three buttons exclusive, so checking one unchecks the others. The window
    // owns the group.
    auto* kind = new QButtonGroup(this);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) kind->addButton(b);
    RadioButton1->setChecked(true);
    ComboBox1 = addControl<QComboBox>("ComboBox1");
    ComboBox2 = addControl<QComboBox>("ComboBox2");
}

void TForm13::FormCreate() { startupTick(); }
