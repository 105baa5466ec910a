/*
 * Registers an empty "Progress bar" window, number 53, whose creation only calls startupTick.
 */
#include "filters/windows/matrix_inversion_window.h"

#include "frame/startup.h"

TForm53* Form53 = nullptr;

TForm53::TForm53() : Form(53, QStringLiteral("Progress bar"), FormKind::Empty)
{
}

void TForm53::FormCreate() { startupTick(); }
