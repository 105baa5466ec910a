/*
 * Builds the empty window: the constructor adds no controls, and the creation handler only calls
 * startupTick.
 */
#include "frame/unused_blank_window.h"

#include "frame/startup.h"

TForm18* Form18 = nullptr;

TForm18::TForm18() : Form(18, QStringLiteral("Form18"), FormKind::Empty)
{
}

void TForm18::FormCreate() { startupTick(); }
