/*
 * Creates the empty "Timer" window; its creation step does nothing.
 */
#include "acquisition/timer_chart_window.h"

TForm10* Form10 = nullptr;

TForm10::TForm10() : Form(10, QStringLiteral("Timer"), FormKind::Empty)
{
}

void TForm10::FormCreate() {}
