/*
 * Builds the Add text tool window's edit and two empty combo boxes. Its creation handler does
 * nothing, not even call startupTick.
 */
#include "pixelops/add_text_window.h"

#include <QComboBox>
#include <QLineEdit>

TForm84* Form84 = nullptr;

TForm84::TForm84() : Form(84, QStringLiteral("Add text"), FormKind::Tool)
{
    Edit2 = addControl<QLineEdit>("Edit2");
    ComboBox1 = addControl<QComboBox>("ComboBox1");
    ComboBox2 = addControl<QComboBox>("ComboBox2");
}

void TForm84::FormCreate() {}
