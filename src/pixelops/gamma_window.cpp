/*
 * Builds the Gamma tool window, holding an Apply button and a horizontal slider, and calls
 * startupTick when the form is created.
 */
#include "pixelops/gamma_window.h"

#include <QPushButton>
#include <QSlider>

#include "frame/startup.h"

TForm54* Form54 = nullptr;

TForm54::TForm54() : Form(54, QStringLiteral("Gamma"), FormKind::Tool)
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    TrackBar1 = addControl<QSlider>("TrackBar1", Qt::Horizontal);
    // The slider covers 1 to 200 and starts at 100.
    TrackBar1->setRange(1, 200);
    TrackBar1->setValue(100);
}

void TForm54::FormCreate() { startupTick(); }
