/*
 * Defines the Batch tool window, whose FormCreate only calls startupTick.
 */
#include "scripting/batch_window.h"

#include "frame/startup.h"

TForm63* Form63 = nullptr;

TForm63::TForm63() : Form(63, QStringLiteral("Batch"), FormKind::Tool)
{
}

void TForm63::FormCreate() { startupTick(); }
