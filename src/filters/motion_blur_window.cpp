/*
 * Builds the 204 × 248 Motion blur tool window; its creation step only calls startupTick.
 */
#include "filters/motion_blur_window.h"

#include "frame/startup.h"

TForm93* Form93 = nullptr;

TForm93::TForm93() : Form(93, QStringLiteral("Motion blur"), FormKind::Tool, QSize(204, 248))
{
}

void TForm93::FormCreate() { startupTick(); }
