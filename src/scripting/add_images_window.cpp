/*
 * Defines the Add Images tool window, whose FormCreate only calls startupTick.
 */
#include "scripting/add_images_window.h"

#include "frame/startup.h"

TForm92* Form92 = nullptr;

TForm92::TForm92() : Form(92, QStringLiteral("Add Images"), FormKind::Tool)
{
}

void TForm92::FormCreate() { startupTick(); }
