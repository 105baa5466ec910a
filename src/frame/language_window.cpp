#include "frame/language_window.h"

TForm102* Form102 = nullptr;

TForm102::TForm102() : Form(102, QStringLiteral("Language"), FormKind::Tool, QSize(284, 66))
{
}

void TForm102::FormCreate() {}
