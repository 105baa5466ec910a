#include "pixelops/add_logo_window.h"

#include <QCheckBox>
#include <QSlider>

#include "frame/startup.h"

TForm31* Form31 = nullptr;

TForm31::TForm31() : Form(31, QStringLiteral("Add Logo"), FormKind::Tool)
{
    TrackBar1 = addControl<QSlider>("TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(1, 100);
    TrackBar1->setValue(20);
    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("Transparent color"));
    CheckBox1->setChecked(true);
}

void TForm31::FormCreate() { startupTick(); }
