/*
 * Builds the Add Series window: a count box from 1 to 65000, a mirror lock-up check box and an Add
 * button. Clicking Add appends repeated task groups to the camera control window's task list
 * through Form1, then hides this window.
 */
#include "acquisition/windows/add_series_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "acquisition/windows/camera_control_window.h"
#include "frame/startup.h"

TForm33* Form33 = nullptr;

TForm33::TForm33() : Form(33, QStringLiteral("Add Series"), FormKind::Tool)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Series count"), body()));
    SpinEdit1 = new QSpinBox(body());
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 65000);
    SpinEdit1->setValue(1);
    row->addWidget(SpinEdit1);
    bodyLayout()->addLayout(row);
    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("Mirror lock-up enabled"));
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Add"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm33::FormCreate() { startupTick(); }

void TForm33::Button1Click()
{
    const std::int64_t count = SpinEdit1->value();
    const bool lockUp = CheckBox1->isChecked();
    // Room is checked for the whole series before anything is added. Each repetition adds Capture
    // and Wait, plus the lock-up pair when checked, so 2 or 4 tasks. For example, 10 repetitions
    // with lock-up ask for 40 slots. The 64-bit product keeps 65000 × 4 exact.
    if (!Form1->roomForTasks(count * (lockUp ? 4 : 2))) return;
    for (std::int64_t i = 0; i < count; ++i) {
        if (lockUp) Form1->appendMirrorLockUp();
        Form1->appendCapture();
        Form1->appendWait();
    }
    Form1->UpdateTaskTotals();
    Hide();
}
