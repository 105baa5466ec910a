// The "Converter" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include <QString>

#include "platform/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class RadioGroup;

class TForm4 : public Form {
    Q_OBJECT
public:
    TForm4();
    void FormCreate() override;
    // Closing hides the window; the program ends when no top-level window is left visible.
    void FormClose(CloseAction& action) override;

    // "Optional information": observer, object, telescope, comment.
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    // "Auto White Balance", "Document Mode", "16bit linear (beta version)", "RGGB", "Show Histogram".
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    // "Colors": the converter's output colour space.
    RadioGroup* RadioGroup1 = nullptr;
    // "Brightness correction", 1..19.
    QSlider* TrackBar1 = nullptr;
    // Folder of the input folder list (DirectoryListBox1).
    QString DirectoryListFolder;
    // Input file mask, chosen or typed.
    QComboBox* ComboBox1 = nullptr;
    // File mask of the input file list (FileListBox1).
    QString FileListMask;
};

extern TForm4* Form4;
