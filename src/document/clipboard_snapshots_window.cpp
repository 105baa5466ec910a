/*
 * Builds the "Clipboard" tool window, 171 × 384, holding only its Save button; FormCreate just
 * calls startupTick.
 */
#include "document/clipboard_snapshots_window.h"

#include <QPushButton>

#include "frame/startup.h"

TForm20* Form20 = nullptr;

TForm20::TForm20() : Form(20, QStringLiteral("Clipboard"), FormKind::Tool, QSize(171, 384))
{
    Button2 = addControl<QPushButton>("Button2", QStringLiteral("Save"));
}

void TForm20::FormCreate() { startupTick(); }
