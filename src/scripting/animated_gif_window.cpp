/*
 * Defines the Animated GIF tool window, whose FormCreate only calls startupTick.
 */
#include "scripting/animated_gif_window.h"

#include "frame/startup.h"

TForm91* Form91 = nullptr;

TForm91::TForm91() : Form(91, QStringLiteral("Animated GIF"), FormKind::Tool)
{
}

void TForm91::FormCreate() { startupTick(); }
