// The "Run" window: runs the script of the script editor on the open image, or on every file of one
// type in a folder.
#pragma once

#include <QString>

#include "platform/form.h"

class QComboBox;
class QFileSystemModel;
class QPushButton;
class QRadioButton;
class QTreeView;

class TForm79 : public Form {
    Q_OBJECT
public:
    TForm79();
    void FormCreate() override;

    // Queues one run of the script on the current image (ExecuteScript) and returns at once; false,
    // queuing nothing, while a run is queued or in progress.
    bool Interpreter();
    // "currently opened file": Interpreter. "all files in the specified directory": the files of the
    // chosen type in the chosen folder, listed once and sorted, each read (in colour, ColorSpace
    // "RGB"), run through the script and followed by the title round(k·100 / count) + "% -
    // Processing"; a file its reader refuses is skipped. Events other than user input are handled
    // between files.
    void RunScriptJob();
    // "Run": hides the window, minimises the program titled "Processing...", runs the job, then
    // titles it "Orvantica" again and restores its windows, also when the job failed. Nothing while
    // a run is in progress.
    void Button1Click();
    // A drive was chosen: the folder list shows its folders.
    void DriveComboBox1Change();

    // The folder the folder list shows as chosen; choosing one.
    QString chosenFolder() const;
    void chooseFolder(const QString& folder);
    // A run is queued or in progress.
    bool runInProgress() const { return running_; }
    // Checks the script editor's lines: the messages go to its log (cleared first), leading
    // blanks are removed from its lines as one undoable edit. Always false.
    bool CheckSyntax();

    // "currently opened file"; "all files in the specified directory" (checked).
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    // The mounted drives, and the folders of the chosen one (the home folder at the start).
    QComboBox* DriveComboBox1 = nullptr;
    QTreeView* DirectoryListBox1 = nullptr;
    // "Bitmap (*.bmp)", "JPEG (*.jpg)", "FITS (*.fits)", "FIT (*.fit)", "TGA (*.tga)"; row 0 chosen.
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    // Marks a run queued or in progress, and the script editor with it.
    void setRunning(bool running);
    QFileSystemModel* folders_ = nullptr;
    // The folder last chosen in the list or by chooseFolder.
    QString folder_;
    bool running_ = false;
};

extern TForm79* Form79;
