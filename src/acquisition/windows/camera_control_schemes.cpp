// Camera control: the normal and the night colour scheme of the acquisition windows.

#include <QAction>
#include <QChartView>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimeEdit>

#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/clock_window.h"
#include "acquisition/windows/colour_scheme.h"
#include "acquisition/windows/conversion_progress_window.h"
#include "acquisition/windows/converter_window.h"
#include "acquisition/windows/schedule_window.h"
#include "acquisition/windows/timer_chart_window.h"

namespace {

// The converter window's lists and text fields that take the field colour.
const char* const converterFields[] = {"FileListBox1", "DirectoryListBox1", "DriveComboBox1",
                                       "ComboBox1",    "ComboBox2",         "Edit1",
                                       "Edit2",        "Edit3",             "Edit4"};

// Finds a descendant widget by object name, so windows whose members are not reached directly can
// still be coloured. A null window or an unknown name gives null.
QWidget* child(QWidget* window, const char* name)
{
    return window ? window->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

// The bold "Schedule" caption of the plan window.
QLabel* scheduleCaption(QWidget* window)
{
    // The caption has no object name to look it up by. It is found by its text instead: the first
    // label reading exactly Schedule. A null window, or no such label, gives null.
    if (!window) return nullptr;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->text() == QLatin1String("Schedule")) return l;
    return nullptr;
}

// Hides and re-shows a window that is already visible, so it is drawn again with the changed
// colours. Hidden or null windows are left alone.
void reshow(Form* window)
{
    if (!window || !window->Visible()) return;
    window->Hide();
    window->Show();
}

} // namespace

// Night mode takes its four colours from the stored night colour values, each converted from BGR.
// Normal mode uses the button face colour, black text, the field colour and a blue bar. The
// colours are then spread over this window's fields, gauge and captions. They are also spread over
// the converter (Form4), the clock (Form3), the schedule (Form6), Form9 and Form10.
void TForm1::applyScheme(bool night)
{
    const QColor window = night ? orv::colorFromBgr(NightWindowColor) : orv::buttonFaceColour();
    const QColor font = night ? orv::colorFromBgr(NightFontColor) : QColor(Qt::black);
    const QColor field = night ? orv::colorFromBgr(NightBackgroundColor) : orv::fieldColour();
    const QColor bar = night ? orv::colorFromBgr(NightProgressColor) : QColor(Qt::blue);

    orv::setWindowColours(this, window, font);
    for (QWidget* w : std::initializer_list<QWidget*>{FileListBox1, ListBox1, ListBox2, SpinEdit1,
                                                      SpinEdit2, SpinEdit3, SpinEdit4,
                                                      DateTimePicker1, DateTimePicker2})
        orv::setFieldColours(w, field, font);
    orv::setGaugeColours(Gauge1, bar, field);
    orv::setCaptionColour(FileListCaption, font);
    orv::setCaptionColour(StartAtCaption, font);

    // The converter's fields are reached by object name from converterFields rather than through
    // members.
    orv::setWindowColours(Form4, window, font);
    for (const char* name : converterFields) orv::setFieldColours(child(Form4, name), field, font);

    orv::setWindowColours(Form3, window, font);
    orv::setFieldColours(Form3->SpinEdit1, field, font);
    orv::setFieldColours(Form3->SpinEdit2, field, font);

    orv::setWindowColours(Form6, window, font);
    orv::setFieldColours(child(Form6, "CheckListBox1"), field, font);
    orv::setCaptionColour(scheduleCaption(Form6), font);
    // The schedule gauge is found by name and cast. A widget of that name that is not a progress
    // bar gives null.
    orv::setGaugeColours(qobject_cast<QProgressBar*>(child(Form6, "Gauge1")), bar, field);

    orv::setWindowColours(Form9, window, font);
    orv::setWindowColours(Form10, window, font);
    // The chart background takes the window colour, not the field colour.
    Form10->Chart1->chart()->setBackgroundBrush(window);
}

void TForm1::Night1Click()
{
    // Of the windows just recoloured, only this one and the converter are re-shown.
    applyScheme(true);
    // The two Mode items act as a pair: the chosen one checked, the other cleared.
    Night1->setChecked(true);
    Normal1->setChecked(false);
    reshow(this);
    reshow(Form4);
}

void TForm1::Normal1Click()
{
    // Same steps as Night1Click with the normal colours, and the Mode checks the other way round.
    applyScheme(false);
    Normal1->setChecked(true);
    Night1->setChecked(false);
    reshow(this);
    reshow(Form4);
}
