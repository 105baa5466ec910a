#include "filters/filtering_masks_window.h"

#include <QComboBox>

#include "frame/startup.h"

TForm42* Form42 = nullptr;

TForm42::TForm42() : Form(42, QStringLiteral("Filtering masks"), FormKind::Tool, QSize(433, 57))
{
    ComboBox1 = addControl<QComboBox>("ComboBox1");
}

void TForm42::FormCreate() { startupTick(); }
