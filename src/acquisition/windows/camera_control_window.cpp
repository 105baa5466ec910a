/*
 * Builds the camera control main window and handles its serial or parallel port and its single
 * timed exposure. The constructor wires the task runner's hooks to this window's labels, task list
 * and gauge. It then builds the menus and four collapsible bands: port, single photo, tasks and
 * plan. Their handlers live here and in the tasks, plan and schemes files. FormCreate must follow
 * construction: it resolves the program folder that task and icon paths rely on, loads icons and
 * starts the three timers. The port choice is read from Form13 on each show, and every shutter
 * change goes through SetLines on PortHandle, which the single exposure and the runner share.
 */
#include "acquisition/windows/camera_control_window.h"
#include "frame/version.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "acquisition/clock.h"
#include "acquisition/windows/add_series_window.h"
#include "acquisition/windows/clock_window.h"
#include "acquisition/windows/colour_scheme.h"
#include "acquisition/windows/control_widgets.h"
#include "acquisition/windows/converter_choice_window.h"
#include "acquisition/windows/converter_window.h"
#include "acquisition/windows/night_colors_window.h"
#include "acquisition/windows/port_settings_window.h"
#include "acquisition/windows/schedule_window.h"
#include "acquisition/windows/video_capture_window.h"
#include "core/program_folder.h"
#include "core/rounding.h"
#include "document/windows/editor_window.h"
#include "frame/about_window.h"
#include "frame/shutdown.h"
#include "frame/startup.h"

TForm1* Form1 = nullptr;

namespace {

// Shown in the Help message.
const char* const contactAddress = "support@orvantica.org";

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Seconds box from 0 to maximum, starting at 0. It is given an object name so it can be found by
// name.
QSpinBox* secondsEdit(const char* name, int maximum, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, maximum);
    s->setValue(0);
    return s;
}

// Icon button named for lookup. Its image is loaded later, in loadIcons, once the program folder
// is known.
orv::IconButton* icon(const char* name, const QString& hint, QWidget* parent)
{
    auto* b = new orv::IconButton(hint, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The action is owned by owner rather than by the menu. The caller connects its trigger.
QAction* menuItem(QMenu* menu, const char* name, const QString& text, QObject* owner)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QLatin1String(name));
    menu->addAction(a);
    return a;
}

} // namespace

// The runner gets five hooks, in the order Hooks declares them. The first raises or drops both
// port lines together. The second shows the current task's text in Label1. The third selects a
// task row. The fourth shows progress in Gauge1 and time left in Label8. The fifth handles the
// run's end. The hooks use widgets that are created further down in this body.
TForm1::TForm1()
    : Form(1, QStringLiteral("Orvantica - Camera Control"), FormKind::TopLevel),
      Runner(orv::TaskRunner::Hooks{
          [this](bool up) { SetLines(PortHandle, up, up); },
          [this](const QString& text) { Label1->setText(text); },
          [this](int row) {
              // Blocked so that moving the highlight during a run emits no selection signals from
              // ListBox1.
              QSignalBlocker block(ListBox1);
              if (row >= 0) {
                  ListBox1->setCurrentRow(row);
              } else {
                  // A negative row clears both the current row and the selection, so no task looks
                  // active.
                  ListBox1->setCurrentRow(-1);
                  ListBox1->clearSelection();
              }
          },
          [this](int gauge, std::int64_t left) {
              Gauge1->setValue(gauge);
              Label8->setText(orv::secondsText(left));
          },
          [this] {
              // At the end of a run the icons go back to Run and the readouts go back to their
              // idle texts, the totals included. The totals stay n/a until UpdateTaskTotals runs
              // again. The gauge is reset after the message call returns.
              showRunIcons(false);
              Label1->setText(QStringLiteral(" -"));
              Label8->setText(QStringLiteral(" n/a"));
              Label6->setText(QStringLiteral(" n/a"));
              Label7->setText(QStringLiteral(" n/a"));
              orv::messageDlg(QStringLiteral("Scheduled tasks finished"), orv::MsgIcon::Information, orv::MsgOk);
              Gauge1->setValue(0);
          }})
{
    // Width is fixed and maximizing is disabled. The height follows the bands through adjustSize.
    setFixedWidth(383);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCentredOnDesktop(true);
    // Tips is given the address of ShowTips, the flag that ShowTips1Click toggles.
    Tips = new orv::BalloonTips(&ShowTips, this);
    buildMenus();
    PortBand = new orv::CollapsibleBand(QStringLiteral("Port settings"), true, body());
    PortBand->setObjectName(QStringLiteral("PortBand"));
    PhotoBand = new orv::CollapsibleBand(QStringLiteral("Take a single photo"), true, body());
    PhotoBand->setObjectName(QStringLiteral("PhotoBand"));
    TasksBand = new orv::CollapsibleBand(QStringLiteral("Tasks"), false, body());
    TasksBand->setObjectName(QStringLiteral("TasksBand"));
    PlanBand = new orv::CollapsibleBand(QStringLiteral("Plan"), false, body());
    PlanBand->setObjectName(QStringLiteral("PlanBand"));
    for (orv::CollapsibleBand* band : {PortBand, PhotoBand, TasksBand, PlanBand}) {
        bodyLayout()->addWidget(band);
        // Expanding or collapsing any band resizes the window to fit its content.
        connect(band, &orv::CollapsibleBand::expandedChanged, this, [this] { adjustSize(); });
    }
    buildPortBand();
    buildPhotoBand();
    buildTasksBand();
    buildPlanBand();
    // The stretch keeps the bands packed at the top.
    bodyLayout()->addStretch(1);

    // The green LED in the status bar is driven by Timer3.
    DsLed1 = new orv::Led(QColor(0, 220, 0), this);
    DsLed1->setObjectName(QStringLiteral("DsLed1"));
    statusBar()->addWidget(DsLed1);
    statusBar()->addWidget(new QLabel(this), 1);

    // Timer1 counts down the single exposure and Timer2 drives the task runner, both once a
    // second. None of the three timers starts until FormCreate.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    onSignal(Timer2, &QTimer::timeout, [this] { Timer2Timer(); });
    // The LED follows the lines closely enough at 20 updates a second.
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(50);
    onSignal(Timer3, &QTimer::timeout, [this] { Timer3Timer(); });

    // The tips attach to widgets built by the band builders, so they must come after them.
    Tips->add(Label5, QStringLiteral("Port settings"), QStringLiteral("Click port adress to change Port settings"));
    Tips->add(Image1, QStringLiteral("Take a photo"), QStringLiteral("Click on the camera icon to take a photo"));
    Tips->add(SpinEdit4, QStringLiteral("Mirror-lockup"),
              QStringLiteral("Set duration of the mirror lock-up task. To add the task click mirror "
                             "lock-up icon to the left."));
    Tips->add(SpinEdit3, QStringLiteral("Capture"),
              QStringLiteral("Set time value of the exposure. To add the task click on the Capture "
                             "icon to the left"));
    Tips->add(SpinEdit2, QStringLiteral("Wait"),
              QStringLiteral("Set duration of the Wait task. To add the task click on the Wait icon "
                             "to the left "));
    Tips->add(ListBox1, QStringLiteral("Tasks list"), QStringLiteral("Click right mouse button to access the menu."));
    Tips->add(FileListBox1, QStringLiteral("Tasks lists"), QStringLiteral("Double click on the task list to load it."));
}

void TForm1::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    OpenTaskList1 = menuItem(file, "OpenTaskList1", QStringLiteral("Open Tasks List..."), this);
    // Ctrl+O and Ctrl+S open and save task lists through the handlers in the tasks file.
    OpenTaskList1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Savetasklist1 = menuItem(file, "Savetasklist1", QStringLiteral("Save Tasks List..."), this);
    Savetasklist1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Exit1 = menuItem(file, "Exit1", QStringLiteral("Exit"), this);

    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("View1"));
    Clock1 = menuItem(view, "Clock1", QStringLiteral("Clock"), this);
    Clock1->setCheckable(true);
    Schedule1 = menuItem(view, "Schedule1", QStringLiteral("Schedule"), this);
    Schedule1->setCheckable(true);

    QMenu* mode = menuBar()->addMenu(QStringLiteral("Mode"));
    mode->setObjectName(QStringLiteral("Mode1"));
    Normal1 = menuItem(mode, "Normal1", QStringLiteral("Normal"), this);
    Normal1->setCheckable(true);
    // Normal starts checked, matching the normal colours the windows start with.
    Normal1->setChecked(true);
    Night1 = menuItem(mode, "Night1", QStringLiteral("Night"), this);
    Night1->setCheckable(true);

    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("Options1"));
    Portsettings1 = menuItem(options, "Portsettings1", QStringLiteral("Port settings..."), this);
    NightColors1 = menuItem(options, "NightColors1", QStringLiteral("Night Colors ..."), this);
    ExternalConverter1 = menuItem(options, "ExternalConverter1", QStringLiteral("External Converter..."), this);
    // The external converter item is hidden, but its trigger is still connected below.
    ExternalConverter1->setVisible(false);
    ShowTips1 = menuItem(options, "ShowTips1", QStringLiteral("Show Tips"), this);
    ShowTips1->setCheckable(true);
    ShowTips1->setChecked(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help2"));
    Help1 = menuItem(help, "Help1", QStringLiteral("Help "), this);
    About1 = menuItem(help, "About1", QStringLiteral("About"), this);

    // Each action is connected to its handler.
    onSignal(OpenTaskList1, &QAction::triggered, [this] { OpenTaskList1Click(); });
    onSignal(Savetasklist1, &QAction::triggered, [this] { Savetasklist1Click(); });
    onSignal(Exit1, &QAction::triggered, [this] { Exit1Click(); });
    onSignal(Clock1, &QAction::triggered, [this] { Clock1Click(); });
    onSignal(Schedule1, &QAction::triggered, [this] { Schedule1Click(); });
    onSignal(Normal1, &QAction::triggered, [this] { Normal1Click(); });
    onSignal(Night1, &QAction::triggered, [this] { Night1Click(); });
    onSignal(Portsettings1, &QAction::triggered, [this] { Portsettings1Click(); });
    onSignal(NightColors1, &QAction::triggered, [this] { NightColors1Click(); });
    onSignal(ExternalConverter1, &QAction::triggered, [this] { ExternalConverter1Click(); });
    onSignal(ShowTips1, &QAction::triggered, [this] { ShowTips1Click(); });
    onSignal(Help1, &QAction::triggered, [this] { Help1Click(); });
    onSignal(About1, &QAction::triggered, [this] { About1Click(); });
}

void TForm1::buildPortBand()
{
    QWidget* w = PortBand->content();
    auto* row = new QHBoxLayout(w);
    row->addWidget(caption(QStringLiteral("Port"), w));
    Label5 = namedLabel("Label5", QStringLiteral("port address"), w);
    Label5->setCursor(Qt::PointingHandCursor);
    // Installing the filter routes mouse releases on the port caption to eventFilter, which opens
    // the port settings.
    Label5->installEventFilter(this);
    row->addWidget(Label5, 1);
}

void TForm1::buildPhotoBand()
{
    QWidget* w = PhotoBand->content();
    auto* grid = new QGridLayout(w);
    grid->addWidget(caption(QStringLiteral("Time value"), w), 0, 0);
    // The single exposure time, up to 10000000 seconds.
    SpinEdit1 = secondsEdit("SpinEdit1", 10000000, w);
    grid->addWidget(SpinEdit1, 0, 1);
    grid->addWidget(caption(QStringLiteral("seconds"), w), 0, 2);
    Image1 = icon("Image1", QStringLiteral("Take a photo"), w);
    Image6 = icon("Image6", QString(), w);
    Image6->setText(QStringLiteral("Stop"));
    grid->addWidget(Image1, 0, 3);
    grid->addWidget(Image6, 0, 4);
    // Shows the exposure's remaining time as a percentage, set by Timer1Timer.
    ProgressBar1 = new QProgressBar(w);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    grid->addWidget(ProgressBar1, 1, 0, 1, 5);
    onSignal(Image1, &QToolButton::clicked, [this] { Image1Click(); });
    onSignal(Image6, &QToolButton::clicked, [this] { Image6Click(); });
}

void TForm1::buildTasksBand()
{
    QWidget* w = TasksBand->content();
    auto* grid = new QGridLayout(w);
    int r = 0;
    ListBox1 = new QListWidget(w);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // A custom menu policy lets PopupMenu1 open at the clicked point, mapped from the viewport to
    // screen coordinates.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(ListBox1, r++, 0, 1, 4);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Addinterval1 = menuItem(PopupMenu1, "Addinterval1", QStringLiteral("Add Wait"), this);
    AddCapture1 = menuItem(PopupMenu1, "AddCapture1", QStringLiteral("Add Capture"), this);
    AddSeries2 = menuItem(PopupMenu1, "AddSeries2", QStringLiteral("Add Series..."), this);
    AddSeries1 = menuItem(PopupMenu1, "AddSeries1", QStringLiteral("Remove task"), this);
    // Delete removes a task only while ListBox1 or one of its children has focus. For that, the
    // action must also be added to ListBox1.
    AddSeries1->setShortcut(QKeySequence(Qt::Key_Delete));
    AddSeries1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ListBox1->addAction(AddSeries1);
    ClearList1 = menuItem(PopupMenu1, "ClearList1", QStringLiteral("Clear List"), this);
    onSignal(ListBox1, &QWidget::customContextMenuRequested,
             [this](const QPoint& p) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(p)); });
    onSignal(Addinterval1, &QAction::triggered, [this] { Addinterval1Click(); });
    onSignal(AddCapture1, &QAction::triggered, [this] { AddCapture1Click(); });
    onSignal(AddSeries2, &QAction::triggered, [this] { AddSeries2Click(); });
    onSignal(AddSeries1, &QAction::triggered, [this] { AddSeries1Click(); });
    onSignal(ClearList1, &QAction::triggered, [this] { ClearList1Click(); });

    // The three add icons, each with its seconds.
    struct AddRow {
        // The members are references, so the loop below stores each new icon and box straight into
        // Image14/SpinEdit4, Image9/SpinEdit3 and Image8/SpinEdit2.
        orv::IconButton*& icon;
        const char* iconName;
        const char* hint;
        QSpinBox*& edit;
        const char* editName;
    } rows[] = {
        {Image14, "Image14", "Add \"Mirror lockup\"", SpinEdit4, "SpinEdit4"},
        {Image9, "Image9", "Add \"Capture\"", SpinEdit3, "SpinEdit3"},
        {Image8, "Image8", "Add \"Wait\"", SpinEdit2, "SpinEdit2"},
    };
    for (AddRow& a : rows) {
        a.icon = icon(a.iconName, QString::fromLatin1(a.hint), w);
        // Each add row's seconds are limited to MaxTaskSeconds.
        a.edit = secondsEdit(a.editName, orv::MaxTaskSeconds, w);
        grid->addWidget(a.icon, r, 0);
        grid->addWidget(a.edit, r, 1);
        grid->addWidget(caption(QStringLiteral("Seconds"), w), r, 2);
        ++r;
    }
    Image13 = icon("Image13", QStringLiteral("Add Series"), w);
    grid->addWidget(Image13, r++, 0);
    onSignal(Image14, &QToolButton::clicked, [this] { Image14Click(); });
    // The Capture and Wait icons reuse the popup menu handlers, so icon and menu add the same way.
    onSignal(Image9, &QToolButton::clicked, [this] { AddCapture1Click(); });
    onSignal(Image8, &QToolButton::clicked, [this] { Addinterval1Click(); });
    onSignal(Image13, &QToolButton::clicked, [this] { Image13Click(); });

    CheckBox1 = new QCheckBox(QStringLiteral("Start from selected task"), w);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, r++, 0, 1, 4);

    // The array is const, but value is a reference, so the loop still assigns each new label into
    // Label6, Label7, Label1 and Label8.
    const struct {
        const char* caption;
        QLabel*& value;
        const char* name;
        const char* text;
    } readouts[] = {
        {"Overall exposure time:", Label6, "Label6", " n/a"},
        {"Overall time:", Label7, "Label7", " n/a"},
        {"Task:", Label1, "Label1", " -"},
        {"Time left:", Label8, "Label8", " n/a"},
    };
    for (const auto& ro : readouts) {
        grid->addWidget(caption(QString::fromLatin1(ro.caption), w), r, 0, 1, 2);
        ro.value = namedLabel(ro.name, QString::fromLatin1(ro.text), w);
        grid->addWidget(ro.value, r++, 2, 1, 2);
    }
    Gauge1 = new QProgressBar(w);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    // The gauge starts with a dark blue bar until a colour scheme is applied.
    orv::setGaugeColours(Gauge1, QColor(0, 0, 128), orv::fieldColour());
    grid->addWidget(Gauge1, r++, 0, 1, 4);
    Image2 = icon("Image2", QStringLiteral("Run tasks now!"), w);
    Image5 = icon("Image5", QString(), w);
    Image5->setText(QStringLiteral("Stop"));
    grid->addWidget(Image2, r, 0);
    grid->addWidget(Image5, r++, 1);
    onSignal(Image2, &QToolButton::clicked, [this] { Image2Click(); });
    onSignal(Image5, &QToolButton::clicked, [this] { Image5Click(); });

    FileListCaption = namedLabel("FileListCaption", QStringLiteral("Available task lists"), w);
    grid->addWidget(FileListCaption, r++, 0, 1, 4);
    FileListBox1 = new QListWidget(w);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(FileListBox1, r++, 0, 1, 4);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    OpenTaskList2 = menuItem(PopupMenu2, "OpenTaskList2", QStringLiteral("Open Task List"), this);
    // Return and Enter open the current task list only while the file list or one of its children
    // has focus.
    OpenTaskList2->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    OpenTaskList2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FileListBox1->addAction(OpenTaskList2);
    onSignal(FileListBox1, &QWidget::customContextMenuRequested,
             [this](const QPoint& p) { PopupMenu2->popup(FileListBox1->viewport()->mapToGlobal(p)); });
    onSignal(OpenTaskList2, &QAction::triggered, [this] { OpenTaskList2Click(); });
    // A double-click opens the list. A change of current row refreshes the Info box, except during
    // refreshTaskFiles, which blocks signals.
    onSignal(FileListBox1, &QListWidget::itemDoubleClicked, [this] { OpenTaskList2Click(); });
    onSignal(FileListBox1, &QListWidget::currentRowChanged, [this] { FileListBox1Change(); });

    // Label2, Label3 and Label4 are filled by FileListBox1Change.
    auto* info = new QGroupBox(QStringLiteral("Info"), w);
    info->setObjectName(QStringLiteral("GroupBox1"));
    auto* infoGrid = new QGridLayout(info);
    Label2 = namedLabel("Label2", QString(), info);
    Label3 = namedLabel("Label3", QString(), info);
    Label4 = namedLabel("Label4", QString(), info);
    infoGrid->addWidget(caption(QStringLiteral("Filename:"), info), 0, 0);
    infoGrid->addWidget(Label2, 0, 1);
    infoGrid->addWidget(caption(QStringLiteral("Number of tasks:"), info), 1, 0);
    infoGrid->addWidget(Label3, 1, 1);
    infoGrid->addWidget(caption(QStringLiteral("Overall duration:"), info), 2, 0);
    infoGrid->addWidget(Label4, 2, 1);
    grid->addWidget(info, r++, 0, 1, 4);
}

void TForm1::buildPlanBand()
{
    QWidget* w = PlanBand->content();
    auto* grid = new QGridLayout(w);
    Image3 = icon("Image3", QStringLiteral("Add tasks list to the plan"), w);
    grid->addWidget(Image3, 0, 0);
    StartAtCaption = namedLabel("StartAtCaption", QStringLiteral("Start at"), w);
    grid->addWidget(StartAtCaption, 0, 1);
    DateTimePicker2 = new QTimeEdit(w);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    // The time is picked to the second. The date comes from a calendar popup.
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(DateTimePicker2, 0, 2);
    DateTimePicker1 = new QDateEdit(w);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    grid->addWidget(DateTimePicker1, 0, 3);
    ListBox2 = new QListWidget(w);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    grid->addWidget(ListBox2, 1, 0, 1, 4);
    Image4 = icon("Image4", QStringLiteral("Run schedule"), w);
    Image7 = icon("Image7", QString(), w);
    Image7->setText(QStringLiteral("Stop"));
    Image10 = icon("Image10", QStringLiteral("Refresh schedule"), w);
    Image12 = icon("Image12", QStringLiteral("Erase scheduled tasks"), w);
    auto* icons = new QHBoxLayout;
    // The Stop icon Image7 sits next to Run and is hidden in FormCreate until a plan runs.
    for (orv::IconButton* b : {Image4, Image7, Image10, Image12}) icons->addWidget(b);
    icons->addStretch(1);
    grid->addLayout(icons, 2, 0, 1, 4);
    onSignal(Image3, &QToolButton::clicked, [this] { Image3Click(); });
    onSignal(Image4, &QToolButton::clicked, [this] { Image4Click(); });
    onSignal(Image7, &QToolButton::clicked, [this] { Image7Click(); });
    onSignal(Image10, &QToolButton::clicked, [this] { Image10Click(); });
    onSignal(Image12, &QToolButton::clicked, [this] { Image12Click(); });
}

void TForm1::loadIcons()
{
    // Paths are built from ProgramFolder, so this must run after FormCreate has set it.
    const QString img = ProgramFolder + QStringLiteral("img/");
    Image1->loadIcon(img + QStringLiteral("aparat3.ico"));
    // Run and Stop icons share one image per kind across the tasks, photo and plan bands.
    for (orv::IconButton* b : {Image2, Image4}) b->loadIcon(img + QStringLiteral("list3.ico"));
    Image3->loadIcon(img + QStringLiteral("add3.ico"));
    for (orv::IconButton* b : {Image5, Image6, Image7}) b->loadIcon(img + QStringLiteral("stop.ico"));
    Image8->loadIcon(img + QStringLiteral("add4.ico"));
    Image9->loadIcon(img + QStringLiteral("add5.ico"));
    Image10->loadIcon(img + QStringLiteral("refresh.ico"));
    Image12->loadIcon(img + QStringLiteral("delete.ico"));
    Image13->loadIcon(img + QStringLiteral("series2.ico"));
    Image14->loadIcon(img + QStringLiteral("add6.ico"));
}

void TForm1::FormCreate()
{
    startupTick();
    // The folder is resolved first: refreshTaskFiles and loadIcons both build their paths from it.
    ProgramFolder = orv::resolveProgramFolder();
    StartedWithFile = !CommandLineFile.isEmpty();
    refreshTaskFiles();
    // The converter's progress file of an earlier run must not be taken for a new one.
    const QString progress = ProgramFolder + QStringLiteral("converters/progress.txt");
    // An existing progress file is removed before any conversion can start.
    if (QFile::exists(progress)) QFile::remove(progress);
    // The plan pickers start at the current date and time from orv::clock().
    const QDateTime now = orv::clock().now();
    DateTimePicker1->setDate(now.date());
    DateTimePicker2->setTime(now.time());
    loadIcons();
    // The Stop icons stay hidden until their run starts.
    for (orv::IconButton* b : {Image5, Image6, Image7}) b->setVisible(false);
    Timer1->start();
    Timer2->start();
    Timer3->start();
    // Set last, so Image1Click ignores clicks until setup has finished.
    CameraControlReady = true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Only a mouse release on Label5 counts as a click, run through orv::guarded. The event still
    // goes on to Form::eventFilter.
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease)
        orv::guarded([this] { Label5Click(); });
    return Form::eventFilter(watched, event);
}

// ----- Port --------------------------------------------------------------------------------

void TForm1::openSerialPort(bool report)
{
    // A run that has the lines raised keeps them raised on the new port.
    const bool raise = orv::activeLineRuns() > 0 && orv::linesRequested();
    // The port is wanted again: a close put off until the end of a run no longer applies.
    orv::cancelDeferredClose();
    // If the port cannot be opened, PortNumber becomes 0, and the message appears only when report
    // is set.
    if (!OpenPort(PortHandle, PortNumber, 1200, 8, 0, 0)) {
        if (report) orv::showMessage(QStringLiteral("Port not found!"));
        PortNumber = 0;
    }
    // The lines are first dropped to a known state, then raised again only when a run needs them
    // on the new port.
    if (PortNumber != 0) {
        SetLines(PortHandle, false, false);
        if (raise) SetLines(PortHandle, true, true);
    }
    // The caption is updated on success and failure alike, showing port 0 after a failure.
    Label5->setText(orv::serialPortCaption(PortNumber));
}

void TForm1::restoreRunLines()
{
    // Raises the lines again only while a run counts as active and has asked for them.
    if (orv::activeLineRuns() > 0 && orv::linesRequested()) SetLines(PortHandle, true, true);
}

void TForm1::FormShow()
{
    // If neither radio button is checked, the previous PortMode stays.
    if (Form13->RadioButton1->isChecked())
        PortMode = 0;
    else if (Form13->RadioButton2->isChecked())
        PortMode = 1;

    if (PortMode == 0) {
        // Serial mode releases the parallel port first.
        orv::releaseParallelPort();
        // The combo index counts from 0, so index 0 is port 1, and no selection (−1) gives 0,
        // meaning no port.
        const int chosen = Form13->ComboBox1->currentIndex() + 1;
        // The port in use stays open: re-opening it would cut a running exposure short.
        if (chosen != 0 && PortHandle.portNumber() == chosen) {
            orv::cancelDeferredClose();
            PortNumber = chosen;
            Label5->setText(orv::serialPortCaption(PortNumber));
            return;
        }
        // Otherwise the old port is closed before the chosen one is opened without a message.
        // Choosing 0 only shows the no-port caption.
        orv::cancelDeferredClose();
        ClosePort(PortHandle);
        PortNumber = chosen;
        if (PortNumber != 0)
            openSerialPort(false);
        else
            Label5->setText(orv::serialPortCaption(0));
        return;
    }

    // Parallel: the driver is tested here too, so a refused parallel choice never writes.
    orv::cancelDeferredClose();
    // In parallel mode the serial port is closed first.
    ClosePort(PortHandle);
    // If the driver is not running, the window falls back to serial mode with no port, so nothing
    // is written.
    if (!orv::shutterLines().parallelDriverRunning()) {
        PortMode = 0;
        PortNumber = 0;
        Label5->setText(orv::parallelPortCaption(0));
        return;
    }
    // As with serial, index 0 is port 1. lptAddressOf gives the address passed to
    // chooseParallelAddress.
    PortNumber = Form13->ComboBox2->currentIndex() + 1;
    Label5->setText(orv::parallelPortCaption(PortNumber));
    orv::chooseParallelAddress(orv::lptAddressOf(PortNumber));
    // Lines that a running task list or exposure has raised are raised again on the parallel port.
    restoreRunLines();
}

void TForm1::FormClose(CloseAction& action)
{
    // Helper windows that exist are hidden along with the main window.
    for (Form* f : std::initializer_list<Form*>{Form2, Form3, Form5, Form6, Form7, Form13, Form33})
        if (f) f->Hide();
    // A running exposure, task list or plan keeps the port until it ends.
    if (PortNumber != 0) orv::closePortWhenIdle(PortHandle);
    // The window is hidden rather than destroyed. The program ends only when no top-level window
    // is still visible.
    action = CloseAction::Hide;
    Hide();
    endProgramWhenNoTopLevelVisible();
}

void TForm1::endShutterUse()
{
    // Video capture's motion trigger would open the shutter again.
    if (Form26) Form26->stopMotionTrigger();
    // Each active use is stopped through its own Stop handler, so icons and readouts reset as if
    // Stop were clicked. The port is released only after all of them have stopped.
    if (TaskListRunning()) Image5Click();
    if (ExposureRunning) Image6Click();
    if (Form6 && Form6->ScheduleRunning) Image7Click();
    orv::releaseShutterPort(PortHandle);
}

void TForm1::Portsettings1Click() { Form13->Show(); }

void TForm1::Label5Click() { Form13->Show(); }

// Every 50 ms the LED copies ShutterLineState.
void TForm1::Timer3Timer() { DsLed1->setOn(ShutterLineState); }

// ----- Single exposure -----------------------------------------------------------------------

void TForm1::Image1Click()
{
    // Clicks that arrive before FormCreate has finished are ignored.
    if (!CameraControlReady) return;
    startExposure();
}

void TForm1::startExposure()
{
    SetLines(PortHandle, true, true);
    // The exposure counts as an active line run only on its first start. Starting again while it
    // runs just restarts the countdown from SpinEdit1's value.
    if (!ExposureRunning) orv::lineRunStarted();
    ExposureRunning = true;
    ExposureSeconds = SpinEdit1->value();
    ExposureRemaining = ExposureSeconds;
    Image1->setVisible(false);
    Image6->setVisible(true);
}

void TForm1::endExposure()
{
    // The lines are dropped every time, but lineRunEnded is called only if a run was counted,
    // which keeps the count balanced.
    SetLines(PortHandle, false, false);
    const bool wasRunning = ExposureRunning;
    ExposureRunning = false;
    Image1->setVisible(true);
    Image6->setVisible(false);
    if (wasRunning) orv::lineRunEnded();
}

void TForm1::Timer1Timer()
{
    // Does nothing unless an exposure is running and has time left.
    if (!ExposureRunning || ExposureRemaining < 0) return;
    const std::int32_t r = ExposureRemaining;
    ExposureRemaining = r - 1;
    // The bar shows the seconds left before this tick as a percentage, rounded half to even. For
    // example, 1 s left of 8 gives 12.5, which rounds to 12. With 3 s the ticks show 100, 67, 33,
    // 0, and the fourth tick ends the exposure. A zero exposure time shows 0 and ends on the first
    // tick.
    ProgressBar1->setValue(ExposureSeconds > 0
                               ? static_cast<int>(orv::roundHalfEven(r * 100.0L / ExposureSeconds))
                               : 0);
    if (ExposureRemaining < 0) {
        ProgressBar1->setValue(0);
        endExposure();
    }
}

void TForm1::Image6Click()
{
    // Stopping by hand ends the exposure at once and clears the bar.
    endExposure();
    ProgressBar1->setValue(0);
}

// ----- Small windows, menus -----------------------------------------------------------------

void TForm1::NightColors1Click() { Form5->Show(); }

void TForm1::Clock1Click()
{
    // The toggle follows the clock window's actual visibility, so the menu check comes back into
    // step even if the window was closed some other way.
    const bool show = !Form3->Visible();
    Clock1->setChecked(show);
    if (show)
        Form3->Show();
    else
        Form3->Hide();
}

void TForm1::Schedule1Click()
{
    // Same toggle as Clock1Click, for the schedule window.
    const bool show = !Form6->Visible();
    Schedule1->setChecked(show);
    if (show)
        Form6->Show();
    else
        Form6->Hide();
}

void TForm1::ExternalConverter1Click() { Form7->Show(); }

void TForm1::ShowTips1Click()
{
    // Flips the shared flag that Tips reads and keeps the menu check matching it.
    ShowTips = !ShowTips;
    ShowTips1->setChecked(ShowTips);
}

void TForm1::Help1Click()
{
    // Shows the homepage address and the contact address in one message.
    orv::messageDlg(QStringLiteral("For help, manuals and the latest version please visit the "
                                   "Orvantica homepage: %1\nQuestions and suggestions: %2")
                        .arg(orv::homepageAddress(), QLatin1String(contactAddress)),
                    orv::MsgIcon::Information, orv::MsgOk);
}

void TForm1::About1Click() { Form2->Show(); }

void TForm1::Exit1Click()
{
    // Exit only hides this window. The program ends if no other top-level window is visible.
    Hide();
    endProgramWhenNoTopLevelVisible();
}

void TForm1::Button1Click() {}

void TForm1::V1Click()
{
    // Toggles Form11's visibility.
    if (Form11->Visible())
        Form11->Hide();
    else
        Form11->Show();
}

// Opens the homepage through orv::ui().
void TForm1::Image11Click() { orv::ui().openUrl(QUrl(orv::homepageAddress())); }
