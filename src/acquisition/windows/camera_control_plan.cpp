// Camera control: the plan band, which collects task lists with their start dates and times,
// writes them as the schedule file and starts and stops the schedule window's run of them.

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimeEdit>

#include "acquisition/clock.h"
#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/control_widgets.h"
#include "acquisition/windows/schedule_window.h"
#include "core/file_io.h"

bool TForm1::writeScheduleFile()
{
    const QString path = TForm6::scheduleFilePath();
    const orv::FileResult written = orv::writeFileAtomically(path, orv::scheduleFileBytes(Plan));
    if (!written)
        orv::messageDlg(orv::writeFailureText(path, written.error), orv::MsgIcon::Error, orv::MsgOk);
    return written.ok;
}

void TForm1::Image3Click()
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    if (!item) {
        orv::messageDlg(QStringLiteral("No item selected!"), orv::MsgIcon::Warning, orv::MsgOk);
        return;
    }
    if (PlanCount() >= orv::MaxPlanEntries) {
        orv::messageDlg(QStringLiteral("The plan is full (1000 lists)."), orv::MsgIcon::Warning, orv::MsgOk);
        return;
    }
    // The time as the picker shows it, to the second.
    const QTime shown = DateTimePicker2->time();
    const QTime time(shown.hour(), shown.minute(), shown.second());
    const QDate date = DateTimePicker1->date();
    ListBox2->addItem(QStringLiteral(" (") + orv::timeText(time) + QStringLiteral(" / ") + orv::dateText(date)
                      + QStringLiteral(" ) ") + item->text());
    Plan.push_back({orv::dateTimeValue(date, time), taskFolder() + item->text()});
}

void TForm1::Image4Click()
{
    if (Form6->ScheduleRunning) return;
    if (PlanCount() == 0) {
        orv::messageDlg(QStringLiteral("No lists in the plan!"), orv::MsgIcon::Warning, orv::MsgOk);
        return;
    }
    // The plan runs only on the file that holds it: a file left from an earlier plan must not.
    if (!writeScheduleFile()) return;
    Form6->Animate1->start();
    Image4->setVisible(false);
    Image7->setVisible(true);
    Form6->setScheduleRunning(true);
    Form6->Show();
}

void TForm1::Image7Click()
{
    Form6->Animate1->stop();
    Image4->setVisible(true);
    Image7->setVisible(false);
    Form6->stopListAndDropLines();
    Form6->setScheduleRunning(false);
    Form6->Gauge1->setValue(0);
}

void TForm1::Image10Click()
{
    if (PlanCount() == 0) {
        orv::messageDlg(QStringLiteral("No lists in the plan"), orv::MsgIcon::Warning, orv::MsgOk);
        return;
    }
    if (writeScheduleFile())
        orv::messageDlg(QStringLiteral("Shedule refreshed"), orv::MsgIcon::Information, orv::MsgOk);
}

void TForm1::Image12Click()
{
    if (PlanCount() == 0) {
        orv::messageDlg(QStringLiteral("No lists in the plan or schedule"), orv::MsgIcon::Warning, orv::MsgOk);
        return;
    }
    if (orv::messageDlg(QStringLiteral("Are you sure you want to erase all scheduled tasks. This will also "
                                       "stop currently running tasks and erase the plan!"),
                        orv::MsgIcon::Warning, orv::MsgYes | orv::MsgNo)
        != orv::MsgYes)
        return;
    // A running list stops here: its lines drop at once. The plan itself keeps running.
    Form6->stopListAndDropLines();
    Plan.clear();
    Form6->clearEntries();
    const QString path = TForm6::scheduleFilePath();
    const orv::FileResult emptied = orv::writeFileAtomically(path, QByteArray());
    Form6->Label2->setText(QStringLiteral(" -"));
    ListBox2->clear();
    Form6->Image1->setVisible(false);
    Form6->Gauge1->setValue(0);
    if (!emptied)
        orv::messageDlg(orv::writeFailureText(path, emptied.error), orv::MsgIcon::Error, orv::MsgOk);
}
