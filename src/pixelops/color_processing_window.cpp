#include "pixelops/color_processing_window.h"

#include "acquisition/camera_control_window.h"
#include "document/editor_window.h"
#include "frame/startup.h"

TForm58* Form58 = nullptr;

TForm58::TForm58() : Form(58, QStringLiteral("Color processing"), FormKind::Modal) {}

void TForm58::FormCreate()
{
    startupTick();
    if (Form1->StartedWithFile) Form11->showMaximized();
}

// Not yet built: the preview of the colour-processing window.
void TForm58::Button8Click() {}
