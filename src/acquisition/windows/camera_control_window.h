// The "Orvantica - Camera Control" window: fires the camera through the shutter lines (a single
// exposure, mirror lock-up, task lists of timed Capture and Wait tasks), keeps task list files,
// switches the acquisition windows between the normal and the night colour scheme, and holds
// the program folder that every other window reads.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "acquisition/port_lines.h"
#include "acquisition/schedule_file.h"
#include "acquisition/task_list.h"
#include "acquisition/task_runner.h"
#include "platform/form.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QSpinBox;
class QTimeEdit;
class QTimer;

namespace orv {
class BalloonTips;
class CollapsibleBand;
class IconButton;
class Led;
} // namespace orv

class TForm1 : public Form {
    Q_OBJECT
public:
    TForm1();
    void FormCreate() override;

    // Writes the settings and the recent files (only the close rule calls it).
    void SaveSettings1();

    // The folder of the program's files, ending with '/'.
    QString ProgramFolder;
    // A file was named on the command line.
    bool StartedWithFile = false;
    // Set at the end of creation; the photo button and the motion trigger wait for it.
    bool CameraControlReady = false;

    // Single exposure: running, its length and the seconds still to run.
    bool ExposureRunning = false;
    std::int32_t ExposureSeconds = 0;
    std::int32_t ExposureRemaining = 0;

    // The task list (TaskCount tasks, TaskKind and TaskSeconds of each, 1-based) and its runner
    // (TaskListRunning, CurrentTask, TaskRemaining).
    orv::TaskList Tasks;
    orv::TaskRunner Runner;
    int TaskCount() const { return Tasks.count(); }
    bool TaskListRunning() const { return Runner.running(); }

    // Night colour scheme (0x00BBGGRR).
    std::int32_t NightWindowColor = 64;
    std::int32_t NightFontColor = 0xA0A0A0;
    std::int32_t NightBackgroundColor = 0x202020;
    std::int32_t NightProgressColor = 128;
    // Tool tips of this window are on; ShowTips1 is the menu item that switches them.
    bool ShowTips = true;
    QAction* ShowTips1 = nullptr;

    // The open serial port, and the number of the chosen port (COM 1..255 or LPT 1..3; 0 for
    // none or a serial port that failed to open).
    orv::SerialPortHandle PortHandle;
    int PortNumber = 1;

    // "Port settings" band: the chosen port ("COM n", "LPT n" or "not found"); a click opens
    // the port settings.
    QLabel* Label5 = nullptr;

    // "Take a single photo" band.
    QSpinBox* SpinEdit1 = nullptr;       // exposure seconds
    orv::IconButton* Image1 = nullptr;   // camera: take a photo
    orv::IconButton* Image6 = nullptr;   // stop the exposure
    QProgressBar* ProgressBar1 = nullptr;

    // "Tasks" band.
    QListWidget* ListBox1 = nullptr;     // the task list
    QMenu* PopupMenu1 = nullptr;
    QAction* Addinterval1 = nullptr;     // "Add Wait"
    QAction* AddCapture1 = nullptr;      // "Add Capture"
    QAction* AddSeries2 = nullptr;       // "Add Series..."
    QAction* AddSeries1 = nullptr;       // "Remove task"
    QAction* ClearList1 = nullptr;       // "Clear List"
    orv::IconButton* Image14 = nullptr;  // add a mirror lock-up
    QSpinBox* SpinEdit4 = nullptr;       // its seconds
    orv::IconButton* Image9 = nullptr;   // add a Capture
    QSpinBox* SpinEdit3 = nullptr;       // its seconds
    orv::IconButton* Image8 = nullptr;   // add a Wait
    QSpinBox* SpinEdit2 = nullptr;       // its seconds
    orv::IconButton* Image13 = nullptr;  // add a series
    QCheckBox* CheckBox1 = nullptr;      // "Start from selected task"
    QLabel* Label6 = nullptr;            // overall exposure time
    QLabel* Label7 = nullptr;            // overall time
    QLabel* Label1 = nullptr;            // the running task
    QLabel* Label8 = nullptr;            // time left of it
    QProgressBar* Gauge1 = nullptr;
    orv::IconButton* Image2 = nullptr;   // run the tasks
    orv::IconButton* Image5 = nullptr;   // stop them
    QLabel* FileListCaption = nullptr;   // "Available task lists"
    QListWidget* FileListBox1 = nullptr; // task list files in tasks/
    QMenu* PopupMenu2 = nullptr;
    QAction* OpenTaskList2 = nullptr;    // "Open Task List"
    QLabel* Label2 = nullptr;            // Info: file name
    QLabel* Label3 = nullptr;            // Info: number of tasks
    QLabel* Label4 = nullptr;            // Info: overall duration

    // The plan: PlanCount entries, each a task list file (PlanPath) and a start date-time value
    // (PlanTime), 1-based; at most 1000.
    std::vector<orv::ScheduleEntry> Plan;
    int PlanCount() const { return static_cast<int>(Plan.size()); }
    const QString& PlanPath(int i) const { return Plan[static_cast<std::size_t>(i - 1)].path; }
    double PlanTime(int i) const { return Plan[static_cast<std::size_t>(i - 1)].time; }

    // "Plan" band.
    orv::IconButton* Image3 = nullptr;   // add the selected task list to the plan
    QLabel* StartAtCaption = nullptr;    // "Start at"
    QTimeEdit* DateTimePicker2 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QListWidget* ListBox2 = nullptr;     // the plan
    orv::IconButton* Image4 = nullptr;   // run the schedule
    orv::IconButton* Image7 = nullptr;   // stop it
    orv::IconButton* Image10 = nullptr;  // refresh it
    orv::IconButton* Image12 = nullptr;  // erase it

    orv::CollapsibleBand* PortBand = nullptr;
    orv::CollapsibleBand* PhotoBand = nullptr;
    orv::CollapsibleBand* TasksBand = nullptr;
    orv::CollapsibleBand* PlanBand = nullptr;

    // Status bar: the shutter LED.
    orv::Led* DsLed1 = nullptr;

    // Menus.
    QAction* OpenTaskList1 = nullptr;
    QAction* Savetasklist1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Clock1 = nullptr;
    QAction* Schedule1 = nullptr;
    QAction* Normal1 = nullptr;
    QAction* Night1 = nullptr;
    QAction* Portsettings1 = nullptr;
    QAction* NightColors1 = nullptr;
    QAction* ExternalConverter1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* About1 = nullptr;

    // Timer1: exposure countdown, Timer2: task runner (1 s each); Timer3: status LED.
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;

    orv::BalloonTips* Tips = nullptr;

    // Single exposure.
    void Image1Click();
    void Image6Click();
    void Timer1Timer();
    // Starts an exposure of SpinEdit1 seconds (the photo button and the motion trigger).
    void startExposure();

    // Task list editing.
    void Addinterval1Click();
    void AddCapture1Click();
    void Image14Click();
    void AddSeries2Click();
    void Image13Click();
    void AddSeries1Click();
    void ClearList1Click();
    void UpdateTaskTotals();
    // Appends a Wait, a Capture or a mirror lock-up without the totals; false when the list is
    // full. The series command repeats these.
    bool appendWait();
    bool appendCapture();
    bool appendMirrorLockUp();
    // Refuses (with a message) an addition of `n` tasks that would overfill the list.
    bool roomForTasks(std::int64_t n);

    // Task runner.
    void Image2Click();
    void Image5Click();
    void Timer2Timer();

    // Task list files.
    void Savetasklist1Click();
    void OpenTaskList1Click();
    void OpenTaskList2Click();
    void FileListBox1Change();
    // Reads a task list file into the list; a file that cannot be read or is not a task list
    // leaves the list as it was. True when the list was replaced.
    bool loadTaskList(const QString& path);
    // Re-reads the task list files of tasks/.
    void refreshTaskFiles();
    // The folder of the task list files.
    QString taskFolder() const;

    // Plan commands: add the selected task list, run and stop the schedule, write the schedule
    // file again, erase the plan.
    void Image3Click();
    void Image4Click();
    void Image7Click();
    void Image10Click();
    void Image12Click();
    // Writes the plan as the schedule file; shows why when it cannot be written.
    bool writeScheduleFile();

    // Colour schemes and the small windows.
    void Night1Click();
    void Normal1Click();
    void NightColors1Click();
    void Clock1Click();
    void Schedule1Click();
    void Portsettings1Click();
    void Label5Click();
    void ExternalConverter1Click();
    void ShowTips1Click();
    void Timer3Timer();
    void Help1Click();
    void About1Click();
    void Exit1Click();
    void Button1Click();
    void V1Click();
    void Image11Click();

    // Port: opens serial port PortNumber into PortHandle and shows it on Label5; `report`
    // shows "Port not found!" when it cannot be opened.
    void openSerialPort(bool report);
    // Raises the lines again when a running exposure, task list or plan wants them raised
    // (after the port was changed under it).
    void restoreRunLines();
    // The end of the program for the shutter: stops the exposure, the task list and the plan,
    // drops the lines and gives the port up.
    void endShutterUse();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormClose(CloseAction& action) override;

private:
    void buildMenus();
    void buildPortBand();
    void buildPhotoBand();
    void buildTasksBand();
    void buildPlanBand();
    void loadIcons();
    void appendRow(const QString& text);
    void endExposure();
    void showRunIcons(bool running);
    // Applies the colours of one scheme to this window and the satellite windows.
    void applyScheme(bool night);
};

extern TForm1* Form1;
