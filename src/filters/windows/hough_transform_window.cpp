#include "filters/windows/hough_transform_window.h"

#include "frame/startup.h"

TForm69* Form69 = nullptr;

TForm69::TForm69() : Form(69, QStringLiteral("Hough transform"), FormKind::Tool, QSize(170, 274))
{
}

void TForm69::FormCreate() { startupTick(); }
