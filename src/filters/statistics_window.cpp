/*
 * Builds the Statistics tool window with a sample-size box of 1..1000 starting at 100; pressing
 * Enter in it copies the size to Form88.
 */
#include "filters/statistics_window.h"

#include <QSpinBox>

#include "document/selection_window.h"
#include "frame/startup.h"

TForm16* Form16 = nullptr;

TForm16::TForm16() : Form(16, QStringLiteral("Statistics"), FormKind::Tool)
{
    SpinEdit1 = addControl<QSpinBox>("SpinEdit1");
    SpinEdit1->setRange(1, 1000);
    SpinEdit1->setValue(100);
}

void TForm16::FormCreate() { startupTick(); }

void TForm16::SpinEdit1KeyDown(int key)
{
    if (key == 13 && Form88) Form88->SpinEdit1->setValue(SpinEdit1->value());
}
