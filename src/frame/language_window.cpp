#include "frame/language_window.h"

#include <QComboBox>

TForm102* Form102 = nullptr;

TForm102::TForm102() : Form(102, QStringLiteral("Language"), FormKind::Tool, QSize(284, 66))
{
    ComboBox1 = addControl<QComboBox>("ComboBox1");
}

void TForm102::FormCreate() {}
