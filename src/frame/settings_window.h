// The "Settings" window: program-wide options. The windows they govern read these controls
// directly, so a change takes effect at once; the options reach the settings file at exit.
#pragma once

#include <QStringList>

#include "platform/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TForm85 : public Form {
    Q_OBJECT
public:
    TForm85();
    void FormCreate() override;

    // Reads the settings file and the recent-files file into the controls of every window
    // (the settings store).
    void readsettings();
    // The values of the settings lines as the writer takes them from the controls now, and
    // their restoring as the reader restores a settings file (the recent files are not touched):
    // a language switch keeps the settings of the running program this way.
    QStringList settingsValues() const;
    void restoreSettingsValues(const QStringList& values);

    // "OK": ends the modal showing with OK.
    void Button1Click();
    // Bound to no control; does nothing.
    void CheckBox2Click() {}

    QTabWidget* PageControl1 = nullptr;
    // "Open/Save Settings" — "16bit FITS opening / saving"
    QRadioButton* RadioButton1 = nullptr;  // "range [-32768 ; 32767 ]"
    QRadioButton* RadioButton2 = nullptr;  // "range [0 - 65535]"
    // "Open/Save Settings" — "Channel dialog box"
    QRadioButton* RadioButton3 = nullptr;  // "ask for channel to load"
    QRadioButton* RadioButton4 = nullptr;  // "always load RGB"
    // "Mouse" — "Scroll Wheel - Zoom"
    QCheckBox* CheckBox1 = nullptr;        // "on"
    QSpinBox* SpinEdit1 = nullptr;         // steps per rotation, 1..40
    QLabel* StaticText2 = nullptr;         // "Steps per rotation"
    // "Misc."
    QCheckBox* CheckBox2 = nullptr;        // "Confirmation before closing"
    QCheckBox* CheckBox3 = nullptr;        // "warn while no area is selected"
    QSpinBox* SpinEdit2 = nullptr;         // max undo operations, 1..10
    QLabel* StaticText3 = nullptr;         // "Max undo operations"
    QPushButton* Button1 = nullptr;        // "OK"

    // The selection panel was undocked from the editor; the program only ever clears it.
    bool SelectionDockFlag = false;
};

extern TForm85* Form85;
