#include "frame/settings_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "frame/splash_window.h"
#include "frame/startup.h"

TForm85* Form85 = nullptr;

TForm85::TForm85() : Form(85, QStringLiteral("Settings"), FormKind::Modal, QSize(274, 289))
{
    RadioButton1 = addControl<QRadioButton>("RadioButton1", QStringLiteral("range [-32768 ; 32767 ]"));
    RadioButton2 = addControl<QRadioButton>("RadioButton2", QStringLiteral("range [0 - 65535]"));
    RadioButton3 = addControl<QRadioButton>("RadioButton3", QStringLiteral("ask for channel to load"));
    RadioButton4 = addControl<QRadioButton>("RadioButton4", QStringLiteral("always load RGB"));
    auto* fitsRange = new QButtonGroup(this);
    fitsRange->addButton(RadioButton1);
    fitsRange->addButton(RadioButton2);
    auto* channelDialog = new QButtonGroup(this);
    channelDialog->addButton(RadioButton3);
    channelDialog->addButton(RadioButton4);
    RadioButton1->setChecked(true);
    RadioButton4->setChecked(true);
    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("on"));
    SpinEdit1 = addControl<QSpinBox>("SpinEdit1");
    SpinEdit1->setRange(1, 40);
    SpinEdit1->setValue(2);
    CheckBox2 = addControl<QCheckBox>("CheckBox2", QStringLiteral("Confirmation before closing"));
    CheckBox2->setChecked(true);
    CheckBox3 = addControl<QCheckBox>("CheckBox3", QStringLiteral("warn while no area is selected"));
    CheckBox3->setChecked(true);
    SpinEdit2 = addControl<QSpinBox>("SpinEdit2");
    SpinEdit2->setRange(1, 10);
    SpinEdit2->setValue(10);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("OK"));
    onSignal(Button1, &QPushButton::clicked, [this] { closeModal(orv::mrOk); });
}

void TForm85::FormCreate()
{
    startupTick();
    // The last creation handler: start-up is complete.
    if (Form100) Form100->Hide();
}
