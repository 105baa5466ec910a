#include "filters/windows/hough_transform_window.h"

#include <QRadioButton>
#include <QSpinBox>

#include "frame/startup.h"

TForm69* Form69 = nullptr;

TForm69::TForm69() : Form(69, QStringLiteral("Hough transform"), FormKind::Tool, QSize(170, 274))
{
    RadioButton1 = addControl<QRadioButton>("RadioButton1", QStringLiteral("5 deg. (36 pix.)"));
    RadioButton2 = addControl<QRadioButton>("RadioButton2", QStringLiteral("1 deg. (180pix.)"));
    RadioButton3 = addControl<QRadioButton>("RadioButton3", QStringLiteral("0.5 deg. (360 pix)"));
    RadioButton4 = addControl<QRadioButton>("RadioButton4", QStringLiteral("0.1 deg. (1800 pix.)"));
    RadioButton3->setChecked(true);
    SpinEdit1 = addControl<QSpinBox>("SpinEdit1");
    SpinEdit1->setRange(1, 5);
}

void TForm69::FormCreate() { startupTick(); }

void TForm69::Button1Click() { Hide(); }
