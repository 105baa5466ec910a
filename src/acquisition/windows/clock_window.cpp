/*
 * Shows the local time and two copies of it shifted by a chosen number of hours, refreshed every
 * second. The constructor builds one group box for the local time and one per shifted row, pairing
 * each label with its hours spin box. FormCreate starts the one-second timer, and each tick
 * rewrites the three labels while the window is visible. Closing only hides the window and
 * unchecks the main window's Clock menu item, so the timer and the chosen hours stay as they were.
 */
#include "acquisition/windows/clock_window.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "acquisition/clock.h"
#include "acquisition/windows/camera_control_window.h"
#include "core/rounding.h"
#include "frame/startup.h"

TForm3* Form3 = nullptr;

namespace {

// The range of ±100000 hours with two decimals allows fractional offsets such as 5.75. The start
// value of 0 makes the shifted row match the local time until it is changed.
QDoubleSpinBox* hoursEdit(const char* name, QWidget* parent)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(-100000.0, 100000.0);
    s->setDecimals(2);
    s->setSingleStep(1.0);
    s->setValue(0.0);
    return s;
}

// The local time `hours` later, in the system's time format.
QString shiftedTime(const QDateTime& now, double hours)
{
    // Hours become milliseconds rounded half-even, so 1.5 gives 5400000 ms and 0.01 gives 36000
    // ms. Only the time of day is shown, so a shift across midnight loses the date: 23:00 plus 2
    // hours shows 01:00.
    return orv::timeText(now.addMSecs(orv::roundHalfEven(hours * 3600000.0L)).time());
}

} // namespace

TForm3::TForm3() : Form(3, QStringLiteral("Clock"), FormKind::Tool)
{
    auto* local = new QGroupBox(QStringLiteral("Local Time"), body());
    auto* localLayout = new QHBoxLayout(local);
    Label1 = new QLabel(local);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The width is reserved for the widest expected text, so the label does not resize as the
    // digits change.
    Label1->setMinimumWidth(Label1->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 AM")));
    localLayout->addWidget(Label1);
    bodyLayout()->addWidget(local);

    // The fields are references to the member pointers, so the loop assigns Label2/SpinEdit1 and
    // Label3/SpinEdit2 directly.
    const struct {
        QLabel*& label;
        const char* labelName;
        QDoubleSpinBox*& edit;
        const char* editName;
    } shifted[] = {{Label2, "Label2", SpinEdit1, "SpinEdit1"}, {Label3, "Label3", SpinEdit2, "SpinEdit2"}};
    for (const auto& s : shifted) {
        auto* group = new QGroupBox(body());
        auto* row = new QHBoxLayout(group);
        s.label = new QLabel(group);
        s.label->setObjectName(QLatin1String(s.labelName));
        s.label->setMinimumWidth(s.label->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 AM")));
        s.edit = hoursEdit(s.editName, group);
        row->addWidget(s.label, 1);
        row->addWidget(s.edit);
        row->addWidget(new QLabel(QStringLiteral("hours"), group));
        bodyLayout()->addWidget(group);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
}

void TForm3::FormCreate()
{
    startupTick();
    Timer1->start();
}

void TForm3::Timer1Timer()
{
    // The timer keeps running while the window is hidden, because closing does not stop it, so
    // hidden ticks do nothing here.
    if (!Visible()) return;
    const QDateTime now = orv::clock().now();
    Label1->setText(orv::timeText(now.time()));
    Label2->setText(shiftedTime(now, SpinEdit1->value()));
    Label3->setText(shiftedTime(now, SpinEdit2->value()));
}

void TForm3::FormClose(CloseAction& action)
{
    // Hiding keeps the spin box values and the running timer, and unchecking the menu item keeps
    // the menu in step with the window.
    action = CloseAction::Hide;
    Form1->Clock1->setChecked(false);
}
