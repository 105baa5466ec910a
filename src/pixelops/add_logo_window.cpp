/*
 * Builds the Add Logo tool window. It has an opacity slider that starts at 20, two shift spin
 * boxes and the transparent-colour box, which starts checked. Creating the window calls
 * startupTick.
 */
#include "pixelops/add_logo_window.h"

#include <QCheckBox>
#include <QSlider>
#include <QSpinBox>

#include "frame/startup.h"

TForm31* Form31 = nullptr;

TForm31::TForm31() : Form(31, QStringLiteral("Add Logo"), FormKind::Tool)
{
    TrackBar1 = addControl<QSlider>("TrackBar1", Qt::Horizontal);
    TrackBar1->setRange(1, 100);
    TrackBar1->setValue(20);
    // Showing the window narrows the upper limits to the image's width and height.
    SpinEdit1 = addControl<QSpinBox>("SpinEdit1");
    // 1 << 20 is 1048576, and both spin boxes get this same wide upper limit.
    SpinEdit1->setRange(0, 1 << 20);
    SpinEdit1->setValue(10);
    SpinEdit2 = addControl<QSpinBox>("SpinEdit2");
    SpinEdit2->setRange(0, 1 << 20);
    SpinEdit2->setValue(10);
    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("Transparent color"));
    CheckBox1->setChecked(true);
}

void TForm31::FormCreate() { startupTick(); }
