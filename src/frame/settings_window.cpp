/*
 * Builds the modal Settings window: three tab pages (open/save, mouse, misc.) hold two exclusive
 * radio pairs, three check boxes and two spin boxes. The values set here are the defaults, and
 * they hold until TForm85::readsettings overwrites them from the settings file. The settings store
 * reads and writes these controls directly through the Form85 pointer. The OK button only ends the
 * modal run, and FormCreate is the creation handler that finishes start-up with the file named on
 * the command line.
 */
#include "frame/settings_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "frame/startup.h"
#include "frame/startup_completion.h"

// Null until the window is made; the settings store reaches this window's controls through this
// pointer, so it must only run afterwards.
TForm85* Form85 = nullptr;

namespace {

// A titled group with its controls stacked; returns the group's layout.
QVBoxLayout* addGroup(QVBoxLayout* page, const QString& title)
{
    // The group is added to the page first; constructing the layout with the group as parent
    // installs the layout on that group.
    auto* group = new QGroupBox(title);
    page->addWidget(group);
    return new QVBoxLayout(group);
}

// A control with its name, placed in `layout`.
template <class T, class... Args>
T* place(QVBoxLayout* layout, const char* name, Args&&... args)
{
    // The given name becomes the widget's object name, matching the member the caller stores it
    // in.
    T* w = new T(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    layout->addWidget(w);
    return w;
}

QVBoxLayout* addPage(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    tabs->addTab(page, caption);
    return layout;
}

} // namespace

// A modal window numbered 85, titled Settings, 274 by 289, kept above other windows and centred on
// the desktop.
TForm85::TForm85() : Form(85, QStringLiteral("Settings"), FormKind::Modal, QSize(274, 289))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setCentredOnDesktop(true);
    PageControl1 = addControl<QTabWidget>("PageControl1");

    QVBoxLayout* openSave = addPage(PageControl1, "TabSheet1", QStringLiteral("Open/Save Settings"));
    QVBoxLayout* fits = addGroup(openSave, QStringLiteral("16bit FITS opening / saving"));
    RadioButton1 = place<QRadioButton>(fits, "RadioButton1", QStringLiteral("range [-32768 ; 32767 ]"));
    RadioButton2 = place<QRadioButton>(fits, "RadioButton2", QStringLiteral("range [0 - 65535]"));
    QVBoxLayout* channel = addGroup(openSave, QStringLiteral("Channel dialog box"));
    RadioButton3 = place<QRadioButton>(channel, "RadioButton3", QStringLiteral("ask for channel to load"));
    RadioButton4 = place<QRadioButton>(channel, "RadioButton4", QStringLiteral("always load RGB"));
    openSave->addStretch();
    // Each pair is exclusive (the group boxes hold one pair each; the button groups make it so
    // whatever the layout).
    auto* fitsRange = new QButtonGroup(this);
    fitsRange->addButton(RadioButton1);
    fitsRange->addButton(RadioButton2);
    auto* channelDialog = new QButtonGroup(this);
    channelDialog->addButton(RadioButton3);
    channelDialog->addButton(RadioButton4);
    // The first button of each pair starts checked; reading the file only checks buttons whose
    // line is TRUE, so a file with FALSE for both buttons of a pair leaves these defaults.
    RadioButton1->setChecked(true);
    RadioButton4->setChecked(true);

    QVBoxLayout* mouse = addPage(PageControl1, "TabSheet2", QStringLiteral("Mouse"));
    QVBoxLayout* wheel = addGroup(mouse, QStringLiteral("Scroll Wheel - Zoom"));
    CheckBox1 = place<QCheckBox>(wheel, "CheckBox1", QStringLiteral("on"));
    SpinEdit1 = place<QSpinBox>(wheel, "SpinEdit1");
    // setValue clamps to this range, so a value of 50 read from the settings file becomes 40; the
    // default is 2.
    SpinEdit1->setRange(1, 40);
    SpinEdit1->setValue(2);
    StaticText2 = place<QLabel>(wheel, "StaticText2", QStringLiteral("Steps per rotation"));
    mouse->addStretch();

    QVBoxLayout* misc = addPage(PageControl1, "TabSheet3", QStringLiteral("Misc."));
    QVBoxLayout* closing = addGroup(misc, QStringLiteral("Closing application"));
    CheckBox2 = place<QCheckBox>(closing, "CheckBox2", QStringLiteral("Confirmation before closing"));
    // Both Misc. check boxes start checked until the settings file says otherwise.
    CheckBox2->setChecked(true);
    QVBoxLayout* warning = addGroup(misc, QStringLiteral("Selection warning"));
    CheckBox3 = place<QCheckBox>(warning, "CheckBox3", QStringLiteral("warn while no area is selected"));
    CheckBox3->setChecked(true);
    QVBoxLayout* undo = addGroup(misc, QStringLiteral("Undo"));
    SpinEdit2 = place<QSpinBox>(undo, "SpinEdit2");
    // Range 1 to 10, starting at the top value; a stored 0 would be clamped to 1.
    SpinEdit2->setRange(1, 10);
    SpinEdit2->setValue(10);
    StaticText3 = place<QLabel>(undo, "StaticText3", QStringLiteral("Max undo operations"));
    misc->addStretch();

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("OK"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

// Only ends the modal run with mrOk; nothing is saved here, since the values stay in the controls.
void TForm85::Button1Click() { closeModal(orv::mrOk); }

void TForm85::FormCreate()
{
    startupTick();
    // The last creation handler: it completes start-up.
    completeStartup(CommandLineFile);
}
