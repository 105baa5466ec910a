/*
 * Sets up the modal "Print preview" form, number 101; FormCreate adds nothing.
 */
#include "document/print_preview_window.h"

TForm101* Form101 = nullptr;

TForm101::TForm101() : Form(101, QStringLiteral("Print preview"), FormKind::Modal)
{
}

void TForm101::FormCreate() {}
