/*
 * Lets the user choose whether the shutter is driven through a serial or a parallel port, and
 * which port. The serial list holds 255 rows and the parallel list 3, each with its device path as
 * a tooltip. Each choice writes Form1's PortNumber (list row plus one) and this window's PortMode
 * (0 serial, 1 parallel), then opens, closes or re-addresses the port through Form1 and the
 * port-line helpers. The radio buttons react to any change of their checked state, but the lists
 * only react to a user's pick.
 */
#include "acquisition/windows/port_settings_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "acquisition/port_lines.h"
#include "acquisition/windows/camera_control_window.h"
#include "frame/startup.h"

TForm13* Form13 = nullptr;

TForm13::TForm13() : Form(13, QStringLiteral("Port settings"), FormKind::Tool)
{
    setCentredOnDesktop(true);
    RadioButton1 = addControl<QRadioButton>("RadioButton1", QStringLiteral("RS-232 (serial)"));
    RadioButton2 = addControl<QRadioButton>("RadioButton2", QStringLiteral("LPT (parallel) "));
    RadioButton3 = addControl<QRadioButton>("RadioButton3", QStringLiteral("USB (Universal Serial Bus)"));
    // USB is still added to the button group below, but it can never be chosen.
    RadioButton3->setVisible(false);
    RadioButton3->setEnabled(false);
    auto* kind = new QButtonGroup(this);
    // The button group makes the three buttons mutually exclusive, so checking one unchecks the
    // others and fires their `toggled(false)`, which the handlers ignore.
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) kind->addButton(b);
    RadioButton1->setChecked(true);
    ComboBox1 = addControl<QComboBox>("ComboBox1");
    ComboBox1->setPlaceholderText(QStringLiteral("Choose port"));
    ComboBox2 = addControl<QComboBox>("ComboBox2");
    ComboBox2->setPlaceholderText(QStringLiteral("Choose port"));
    ComboBox2->setEnabled(false);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("OK"));

    // A radio button runs its handler when it becomes checked, by a click or from code (the
    // settings restore); the lists only on a choice of the user.
    onSignal(RadioButton1, &QRadioButton::toggled, [this](bool on) {
        if (on) RadioButton1Click();
    });
    onSignal(RadioButton2, &QRadioButton::toggled, [this](bool on) {
        if (on) RadioButton2Click();
    });
    onSignal(ComboBox1, &QComboBox::activated, [this] { ComboBox1Change(); });
    onSignal(ComboBox2, &QComboBox::activated, [this] { ComboBox2Change(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm13::FormCreate()
{
    startupTick();
    // The blockers keep the lists silent while their rows are added and their selection is reset.
    QSignalBlocker blockSerial(ComboBox1);
    QSignalBlocker blockParallel(ComboBox2);
    for (int n = 1; n <= 255; ++n) {
        ComboBox1->addItem(QStringLiteral("COM ") + QString::number(n));
        const QString device = orv::serialDevicePath(n);
        // Row n − 1 is "COM n"; a number without a device file shows "no device" as its tooltip.
        ComboBox1->setItemData(n - 1, device.isEmpty() ? QStringLiteral("no device") : device,
                               Qt::ToolTipRole);
    }
    for (int n = 1; n <= 3; ++n) {
        ComboBox2->addItem(QStringLiteral("LPT") + QString::number(n));
        ComboBox2->setItemData(n - 1, orv::parallelDevicePath(orv::lptAddressOf(n)), Qt::ToolTipRole);
    }
    // Index −1 shows the "Choose port" placeholder, so no port is preselected.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
}

void TForm13::RadioButton1Click()
{
    ComboBox1->setEnabled(true);
    ComboBox2->setEnabled(false);
    PortMode = 0;
    // The parallel port is released before the serial port is opened, so both are never held at
    // once.
    orv::releaseParallelPort();
    // With no row chosen, currentIndex() is −1, which gives PortNumber 0.
    Form1->PortNumber = ComboBox1->currentIndex() + 1;
    Form1->openSerialPort(true);
}

void TForm13::ComboBox1Change()
{
    // PortNumber 0 means no serial port is open, so nothing is closed.
    if (Form1->PortNumber != 0) ClosePort(Form1->PortHandle);
    Form1->PortNumber = ComboBox1->currentIndex() + 1;
    Form1->openSerialPort(true);
}

void TForm13::RadioButton2Click()
{
    // The serial port is closed before the driver check, so even a refused parallel choice leaves
    // no serial port open.
    ClosePort(Form1->PortHandle);
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(true);
    if (!orv::shutterLines().parallelDriverRunning()) {
        orv::messageDlg(QStringLiteral("Driver not loaded properly! Please restart program and try again."),
                        orv::MsgIcon::Error, orv::MsgOk);
        // No port at all: the parallel choice is refused and nothing can be switched.
        PortMode = 0;
        Form1->PortNumber = 0;
        Form1->Label5->setText(orv::parallelPortCaption(0));
        ComboBox2->setEnabled(false);
        return;
    }
    PortMode = 1;
    // Runs only once PortMode is 1 and the driver is confirmed.
    chooseParallelPort();
}

void TForm13::ComboBox2Change() { chooseParallelPort(); }

void TForm13::chooseParallelPort()
{
    // Rows 0..2 give LPT1..LPT3; with no row chosen, the number is 0.
    Form1->PortNumber = ComboBox2->currentIndex() + 1;
    Form1->Label5->setText(orv::parallelPortCaption(Form1->PortNumber));
    orv::chooseParallelAddress(orv::lptAddressOf(Form1->PortNumber));
    // The run lines are restored only after the new address is chosen, so they are driven on the
    // new port.
    Form1->restoreRunLines();
}

// OK only hides the window; each choice has already taken effect.
void TForm13::Button1Click() { Hide(); }
