/*
 * Builds the top-level "Converter" window: the FITS header text edits, the switch check boxes, the
 * colour-space group, the brightness slider and the input mask combo. Their starting values match
 * ConverterOptions' defaults. Closing the window hides it rather than destroying it, and may end
 * the program.
 */
#include "acquisition/converter_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "frame/shutdown.h"
#include "frame/startup.h"
#include "platform/radio_group.h"

TForm4* Form4 = nullptr;

TForm4::TForm4() : Form(4, QStringLiteral("Converter"), FormKind::TopLevel)
{
    Edit1 = addControl<QLineEdit>("Edit1", QStringLiteral("Enter observer's name"));
    Edit2 = addControl<QLineEdit>("Edit2", QStringLiteral("Enter observed object name"));
    Edit3 = addControl<QLineEdit>("Edit3", QStringLiteral("Enter telescope name and parameters"));
    Edit4 = addControl<QLineEdit>("Edit4", QStringLiteral("Enter comment"));
    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("Auto White Balance"));
    // Checked to match ConverterOptions' default autoWhiteBalance = true.
    CheckBox1->setChecked(true);
    CheckBox2 = addControl<QCheckBox>("CheckBox2", QStringLiteral("Document Mode"));
    CheckBox3 = addControl<QCheckBox>("CheckBox3", QStringLiteral("16bit linear (beta version)"));
    CheckBox4 = addControl<QCheckBox>("CheckBox4", QStringLiteral("RGGB"));
    CheckBox5 = addControl<QCheckBox>("CheckBox5", QStringLiteral("Show Histogram"));
    RadioGroup1 = addControl<RadioGroup>("RadioGroup1", QStringLiteral("Colors"));
    RadioGroup1->setItems({QStringLiteral("RAW Color"), QStringLiteral("sRGB"), QStringLiteral("Adobe"),
                           QStringLiteral("Wide"), QStringLiteral("ProPhoto"), QStringLiteral("XYZ")});
    // Index 1 is sRGB, the same as ConverterOptions' default colourSpace of 1.
    RadioGroup1->setItemIndex(1);
    TrackBar1 = addControl<QSlider>("TrackBar1", Qt::Horizontal);
    // Positions 1..19 map through brightnessText to "0.10".."1.90"; the start at 10 means "1.00",
    // no correction.
    TrackBar1->setRange(1, 19);
    TrackBar1->setValue(10);
    ComboBox1 = addControl<QComboBox>("ComboBox1");
    // Editable, so a typed mask can replace the listed ones.
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("*.cr2;*.raw;*.crw"), QStringLiteral("*.cr2"), QStringLiteral("*.crw"),
                         QStringLiteral("*.raw")});
    ComboBox1->setCurrentIndex(0);
    // Copied once from the initial choice "*.cr2;*.raw;*.crw"; this file does not update it when
    // the combo changes later.
    FileListMask = ComboBox1->currentText();
}

void TForm4::FormCreate() { startupTick(); }

void TForm4::FormClose(CloseAction& action)
{
    // Hide is called before the check, so this window already counts as not visible when
    // endProgramWhenNoTopLevelVisible looks.
    action = CloseAction::Hide;
    Hide();
    endProgramWhenNoTopLevelVisible();
}
