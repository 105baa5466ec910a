/*
 * Constructs the Smoothing tool window at 489 × 57; creating it only calls startupTick.
 */
#include "filters/smoothing_window.h"

#include "frame/startup.h"

TForm95* Form95 = nullptr;

TForm95::TForm95() : Form(95, QStringLiteral("Smoothing"), FormKind::Tool, QSize(489, 57))
{
}

void TForm95::FormCreate() { startupTick(); }
