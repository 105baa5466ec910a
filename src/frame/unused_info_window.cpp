/*
 * Builds a small dialog window that stays on top of the others, with one label centred in it that
 * shows its own name. Creating it calls startupTick.
 */
#include "frame/unused_info_window.h"

#include <QLabel>

#include "frame/startup.h"

TForm22* Form22 = nullptr;

TForm22::TForm22() : Form(22, QStringLiteral("Info"), FormKind::Empty, QSize(221, 63))
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    Label1 = addControl<QLabel>("Label1", QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
}

void TForm22::FormCreate() { startupTick(); }
