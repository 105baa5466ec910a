/*
 * Builds the empty "Color transformation" window, which only counts a startup tick when it is
 * created.
 */
#include "pixelops/color_transformation_window.h"

#include "frame/startup.h"

TForm60* Form60 = nullptr;

TForm60::TForm60() : Form(60, QStringLiteral("Color transformation"), FormKind::Empty)
{
}

void TForm60::FormCreate() { startupTick(); }
