/*
 * Creates the "Video capture (beta version)" tool window; creation does nothing.
 */
#include "acquisition/video_capture_window.h"

TForm26* Form26 = nullptr;

TForm26::TForm26() : Form(26, QStringLiteral("Video capture (beta version)"), FormKind::Tool)
{
}

void TForm26::FormCreate() {}
