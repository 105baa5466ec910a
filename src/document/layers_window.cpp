/*
 * Builds the empty Layers form; its creation only calls startupTick.
 */
#include "document/layers_window.h"

#include "frame/startup.h"

TForm56* Form56 = nullptr;

TForm56::TForm56() : Form(56, QStringLiteral("Layers"), FormKind::Empty, QSize(334, 88))
{
}

void TForm56::FormCreate() { startupTick(); }
