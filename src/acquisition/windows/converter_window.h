// The "Converter" window: converts camera RAW files through the external converter program.
//
// The window shows a few header values of CR2 files, gathers the converter's options (output
// format and folder, colour space, switches, brightness, FITS header texts), lists the RAW
// files of a folder and starts the converter on the selected file ("Convert") or on every
// listed file ("Convert All"). The converter runs as a child process with an argument list;
// the "Conversion" window watches its progress file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "acquisition/converter_arguments.h"
#include "platform/form.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QProcess;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeView;
class RadioGroup;

class TForm4 : public Form {
    Q_OBJECT
public:
    TForm4();
    void FormCreate() override;
    // Closing hides the window; the program ends when no top-level window is left visible.
    void FormClose(CloseAction& action) override;

    // "Convert": the selected file.
    void Button1Click();
    // "Convert All": every listed file that exists.
    void Button2Click();
    // A file was selected: its header values.
    void FileListBox1Change();
    // The mask text chosen or typed becomes the file list's mask.
    void ComboBox1Change();
    // The folder list's folder changed: the file list follows.
    void DirectoryListBox1Change();
    // A drive (mounted volume) was chosen: the folder list moves to it, or to the home folder
    // when it has no medium.
    void DriveComboBox1Change();
    // "convert to the same directory" / "convert to custom directory".
    void RadioButton1Click();
    void RadioButton2Click();
    // "Converter:" shows the converter choice window.
    void Label9Click();
    // Shows `path` and, for CR2 names, its header values.
    void ShowCr2Info(const QString& path);

    // Opens `folder` in the folder list, which runs DirectoryListBox1Change; a folder that does
    // not exist opens the home folder.
    void setInputFolder(const QString& folder);
    // The folder of the custom output choice.
    void setOutputFolder(const QString& folder);
    QString outputFolder() const;
    // Full path of the selected file; empty when none is selected.
    QString selectedFile() const;
    // Full paths of the listed files.
    QStringList listedFiles() const;
    // The converter's options from the controls, for `inputs`.
    orv::ConverterOptions converterOptions(const QStringList& inputs) const;

    // ---- the running converter ----
    // The converter process; one at a time, ended with the program.
    QProcess* ConverterProcess = nullptr;
    bool conversionRunning() const;
    // A started conversion whose outcome (progress file, failure or abort) was not shown yet.
    bool ConversionPending = false;
    // The converter has ended (or failed to start) since the last start.
    bool converterEnded() const;
    // Why the converter failed: its start error, else its last line on standard error, else
    // the way it ended.
    QString converterFailureText() const;
    // Terminates the converter; a converter still running 2 s later is killed.
    void abortConversion();

    // The running conversion came from "Convert All".
    bool ConvertAllMode = false;
    // −1 after "Abort", otherwise 0.
    std::int32_t ConversionAborted = 0;

    // "File info": file name, time, ISO, TV, AV, owner's name, firmware, dimensions.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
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
    // Mounted volumes.
    QComboBox* DriveComboBox1 = nullptr;
    // Input folder tree and the folder it shows (DirectoryListFolder, kept by the settings).
    QTreeView* DirectoryListBox1 = nullptr;
    QString DirectoryListFolder;
    // Input file mask, chosen or typed.
    QComboBox* ComboBox1 = nullptr;
    // Files of the input folder that match the mask (FileListMask, kept by the settings).
    QListWidget* FileListBox1 = nullptr;
    QString FileListMask;
    // Output beside the inputs or in the custom folder of DirectoryListBox2.
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QTreeView* DirectoryListBox2 = nullptr;
    // The converter's name; a click opens the choice window.
    QLabel* Label9 = nullptr;
    // "Convert to": *.fits, *.tiff, *.ppm, *.bmp.
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startConversion(const QStringList& inputs);
    void setConvertButtonsEnabled(bool enabled);
    void refreshFileList();
    void fillDrives();
    void showDriveOf(const QString& folder);
    void collectConverterErrors();

    QFileSystemModel* folders_ = nullptr;
    QString outputFolder_;
    // The tail of the converter's standard error and its start error.
    QByteArray converterErrors_;
    QString startError_;
    bool ended_ = false;
    // Counts starts, so that a deferred kill never reaches a later run.
    int run_ = 0;
};

extern TForm4* Form4;
