/*
 * Builds and runs the Converter window. It browses an input folder and a name mask to list raw
 * files, shows CR2 metadata for the selected file, gathers the conversion options and starts the
 * external converter as a single child process. Button1 and Button2 pass one file or all listed
 * files to startConversion. That clears stale progress and histogram files, puts Form9 into its
 * waiting state and starts the program chosen in Form7. Process signals set ended_ and keep the
 * tail of stderr, which Form9 reads while polling. Both folder trees share one file-system model.
 */
#include "acquisition/windows/converter_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "acquisition/conversion_files.h"
#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/conversion_progress_window.h"
#include "acquisition/windows/converter_choice_window.h"
#include "frame/shutdown.h"
#include "frame/startup.h"
#include "platform/radio_group.h"

TForm4* Form4 = nullptr;

namespace {

// Standard error kept of the converter: enough for its last lines.
constexpr qsizetype kErrorTailBytes = 4096;
// How long a terminated converter may take to end before it is killed.
constexpr int kKillDelayMs = 2000;

// Passes the given arguments first and the parent last, so T needs a constructor taking its parent
// as the final argument. The new widget also gets the given object name.
template <class T, class... Args>
T* control(QWidget* parent, const char* name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The box is returned without a parent and gets one only when it is added to a layout owned by a
// widget.
QGroupBox* group(const QString& caption)
{
    auto* box = new QGroupBox(caption);
    return box;
}

// A folder tree over the shared file-system model that shows names only.
QTreeView* folderTree(QWidget* parent, const char* name, QFileSystemModel* model)
{
    auto* tree = control<QTreeView>(parent, name);
    tree->setModel(model);
    // Column 0 holds the name. The size, type and date columns of the file-system model are
    // hidden.
    for (int c = 1; c < model->columnCount(); ++c) tree->hideColumn(c);
    tree->setHeaderHidden(true);
    tree->setMinimumHeight(140);
    return tree;
}

} // namespace

TForm4::TForm4() : Form(4, QStringLiteral("Converter"), FormKind::TopLevel)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setCentredOnDesktop(true);
    QWidget* page = body();

    // "File info": captions and the values ShowCr2Info fills.
    QGroupBox* info = group(QStringLiteral("File info"));
    auto* infoGrid = new QGridLayout(info);
    const char* const infoCaptions[] = {"Filename:", "Time:", "ISO:", "TV:", "AV:", "Owner's name:", "Firmware:",
                                        "Dimensions:"};
    // These pointers let the loop create each value label in place. Their order must match
    // infoCaptions and the way ShowCr2Info fills Label2 to Label8.
    QLabel** infoValues[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 8; ++i) {
        infoGrid->addWidget(new QLabel(QString::fromLatin1(infoCaptions[i]), info), i, 0);
        const QByteArray name = "Label" + QByteArray::number(i + 1);
        *infoValues[i] = control<QLabel>(info, name.constData());
        (*infoValues[i])->setTextInteractionFlags(Qt::TextSelectableByMouse);
        infoGrid->addWidget(*infoValues[i], i, 1);
    }
    infoGrid->setColumnStretch(1, 1);

    // "Optional information": the FITS header texts.
    QGroupBox* optional = group(QStringLiteral("Optional information"));
    auto* optionalGrid = new QGridLayout(optional);
    const char* const optionalCaptions[] = {"Observer:", "Object:", "Telescope:", "Comment:"};
    const char* const optionalTexts[] = {"Enter observer's name", "Enter observed object name",
                                         "Enter telescope name and parameters", "Enter comment"};
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (int i = 0; i < 4; ++i) {
        optionalGrid->addWidget(new QLabel(QString::fromLatin1(optionalCaptions[i]), optional), i, 0);
        const QByteArray name = "Edit" + QByteArray::number(i + 1);
        *edits[i] = control<QLineEdit>(optional, name.constData(), QString::fromLatin1(optionalTexts[i]));
        optionalGrid->addWidget(*edits[i], i, 1);
    }

    // "Converter options".
    QGroupBox* options = group(QStringLiteral("Converter options"));
    auto* optionsLayout = new QHBoxLayout(options);
    RadioGroup1 = control<RadioGroup>(options, "RadioGroup1", QStringLiteral("Colors"));
    RadioGroup1->setItems({QStringLiteral("RAW Color"), QStringLiteral("sRGB"), QStringLiteral("Adobe"),
                           QStringLiteral("Wide"), QStringLiteral("ProPhoto"), QStringLiteral("XYZ")});
    // Index 1 is sRGB. converterOptions sends the index itself as the colour space, so reordering
    // the items changes what the converter receives.
    RadioGroup1->setItemIndex(1);
    optionsLayout->addWidget(RadioGroup1);
    auto* switches = new QVBoxLayout;
    CheckBox1 = control<QCheckBox>(options, "CheckBox1", QStringLiteral("Auto White Balance"));
    CheckBox1->setChecked(true);
    CheckBox2 = control<QCheckBox>(options, "CheckBox2", QStringLiteral("Document Mode"));
    CheckBox3 = control<QCheckBox>(options, "CheckBox3", QStringLiteral("16bit linear (beta version)"));
    CheckBox4 = control<QCheckBox>(options, "CheckBox4", QStringLiteral("RGGB"));
    CheckBox5 = control<QCheckBox>(options, "CheckBox5", QStringLiteral("Show Histogram"));
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5}) switches->addWidget(box);
    switches->addWidget(new QLabel(QStringLiteral("Brightness correction"), options));
    auto* brightness = new QHBoxLayout;
    brightness->addWidget(new QLabel(QStringLiteral("Dark"), options));
    TrackBar1 = control<QSlider>(options, "TrackBar1", Qt::Horizontal);
    // Brightness runs from 1 to 19 with 10 in the middle, and converterOptions passes the raw
    // slider value.
    TrackBar1->setRange(1, 19);
    TrackBar1->setValue(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setPageStep(1);
    brightness->addWidget(TrackBar1, 1);
    brightness->addWidget(new QLabel(QStringLiteral("Bright"), options));
    switches->addLayout(brightness);
    switches->addStretch(1);
    optionsLayout->addLayout(switches, 1);

    auto* upper = new QWidget(page);
    auto* upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(info);
    left->addWidget(optional);
    left->addWidget(options);
    upperLayout->addLayout(left, 1);

    // "Input directory and files" and "Output directory".
    folders_ = new QFileSystemModel(this);
    // Directories only, without . and .., so both trees list folders while the files come from
    // refreshFileList.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QStringLiteral("/"));
    QGroupBox* input = group(QStringLiteral("Input directory and files"));
    auto* inputLayout = new QVBoxLayout(input);
    DriveComboBox1 = control<QComboBox>(input, "DriveComboBox1");
    DirectoryListBox1 = folderTree(input, "DirectoryListBox1", folders_);
    ComboBox1 = control<QComboBox>(input, "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("*.cr2;*.raw;*.crw"), QStringLiteral("*.cr2"), QStringLiteral("*.crw"),
                         QStringLiteral("*.raw")});
    ComboBox1->setCurrentIndex(0);
    // FileListMask starts as the first entry, so refreshFileList has a mask before the user
    // touches the combo.
    FileListMask = ComboBox1->currentText();
    FileListBox1 = control<QListWidget>(input, "FileListBox1");
    FileListBox1->setMinimumHeight(120);
    for (QWidget* w : std::initializer_list<QWidget*>{DriveComboBox1, DirectoryListBox1, ComboBox1, FileListBox1})
        inputLayout->addWidget(w);
    QGroupBox* output = group(QStringLiteral("Output directory"));
    auto* outputLayout = new QVBoxLayout(output);
    RadioButton1 = control<QRadioButton>(output, "RadioButton1", QStringLiteral("convert to the same directory"));
    RadioButton2 = control<QRadioButton>(output, "RadioButton2", QStringLiteral("convert to custom directory"));
    RadioButton1->setChecked(true);
    DirectoryListBox2 = folderTree(output, "DirectoryListBox2", folders_);
    DirectoryListBox2->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, DirectoryListBox2})
        outputLayout->addWidget(w);
    auto* right = new QVBoxLayout;
    right->addWidget(input, 3);
    right->addWidget(output, 2);
    upperLayout->addLayout(right, 1);
    bodyLayout()->addWidget(upper, 1);

    // Bottom row: converter, output format and the two commands.
    QWidget* bottom = addRow();
    bottom->layout()->addWidget(new QLabel(QStringLiteral("Converter:"), bottom));
    Label9 = addControlTo<QLabel>(bottom, "Label9",
                                  QString::fromLatin1(TForm7::DefaultConverterProgram) + QStringLiteral(" (default)"));
    Label9->setCursor(Qt::PointingHandCursor);
    Label9->setToolTip(QStringLiteral("Choose the converter program"));
    // Label9 is a plain label. The event filter turns a mouse release on it into Label9Click.
    Label9->installEventFilter(this);
    static_cast<QHBoxLayout*>(bottom->layout())->addStretch(1);
    bottom->layout()->addWidget(new QLabel(QStringLiteral("Convert to"), bottom));
    ComboBox2 = addControlTo<QComboBox>(bottom, "ComboBox2");
    ComboBox2->addItems({QStringLiteral("*.fits"), QStringLiteral("*.tiff"), QStringLiteral("*.ppm"),
                         QStringLiteral("*.bmp")});
    ComboBox2->setCurrentIndex(0);
    Button1 = addControlTo<QPushButton>(bottom, "Button1", QStringLiteral("Convert"));
    Button2 = addControlTo<QPushButton>(bottom, "Button2", QStringLiteral("Convert All"));
    resize(820, 720);

    // The converter: one child process, its output discarded and its errors kept for the
    // failure message. It dies with the program, also when the program itself is killed.
    ConverterProcess = new QProcess(this);
    ConverterProcess->setStandardOutputFile(QProcess::nullDevice());
    // This runs in the child between fork and exec. PR_SET_PDEATHSIG has the kernel send SIGKILL
    // when the parent dies. The getppid check covers a parent that had already died, leaving the
    // child reparented so the signal would never come; exit code 127 then ends it.
    ConverterProcess->setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
    });
    connect(ConverterProcess, &QProcess::readyReadStandardError, this, [this] { collectConverterErrors(); });
    // Remaining stderr is read before ended_ is set, so converterFailureText sees the last lines
    // once converterEnded turns true.
    connect(ConverterProcess, &QProcess::finished, this, [this] {
        collectConverterErrors();
        ended_ = true;
        setConvertButtonsEnabled(true);
    });
    // Only a failed start ends a run here, because a crash also emits finished, which does the
    // rest. startError_ takes precedence in converterFailureText.
    connect(ConverterProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        startError_ = ConverterProcess->errorString();
        ended_ = true;
        setConvertButtonsEnabled(true);
    });
    // On quit, a running converter is killed and waited for up to a second before the window and
    // its QProcess go away.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (conversionRunning()) {
            ConverterProcess->kill();
            ConverterProcess->waitForFinished(1000);
        }
    });

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(FileListBox1, &QListWidget::currentRowChanged, [this] { FileListBox1Change(); });
    onSignal(ComboBox1, &QComboBox::activated, [this] { ComboBox1Change(); });
    // Picking an entry and typing in the editable combo both update the mask, so the file list
    // follows every keystroke.
    onSignal(ComboBox1->lineEdit(), &QLineEdit::textEdited, [this] { ComboBox1Change(); });
    onSignal(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged,
             [this] { DirectoryListBox1Change(); });
    onSignal(DirectoryListBox2->selectionModel(), &QItemSelectionModel::currentChanged, [this] {
        outputFolder_ = folders_->filePath(DirectoryListBox2->currentIndex());
    });
    onSignal(DriveComboBox1, &QComboBox::activated, [this] { DriveComboBox1Change(); });
    // toggled fires for the button turned off as well, so acting only on 'on' handles each switch
    // once.
    onSignal(RadioButton1, &QRadioButton::toggled, [this](bool on) {
        if (on) RadioButton1Click();
    });
    onSignal(RadioButton2, &QRadioButton::toggled, [this](bool on) {
        if (on) RadioButton2Click();
    });
}

void TForm4::FormCreate()
{
    startupTick();
    fillDrives();
    setOutputFolder(QDir::homePath());
}

void TForm4::FormClose(CloseAction& action)
{
    // Closing only hides this window and never destroys it.
    action = CloseAction::Hide;
    Hide();
    endProgramWhenNoTopLevelVisible();
}

void TForm4::FormShow()
{
    // The settings restore the folder and the mask as values; the lists follow them here.
    const QString shown = folders_->filePath(DirectoryListBox1->currentIndex());
    // Example: a saved folder /data/raw/ cleans to /data/raw, which matches the tree, so only the
    // file list is refreshed. Any other folder, or an empty one, goes through setInputFolder,
    // which falls back to home.
    if (DirectoryListFolder.isEmpty() || shown != QDir::cleanPath(DirectoryListFolder))
        setInputFolder(DirectoryListFolder);
    else
        refreshFileList();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the release on Label9. All other events go on to Form's filter.
    if (watched == Label9 && event->type() == QEvent::MouseButtonRelease) {
        orv::guarded([this] { Label9Click(); });
        return true;
    }
    return Form::eventFilter(watched, event);
}

// ---- folders and files ----

void TForm4::setInputFolder(const QString& folder)
{
    // An empty folder name or a path that is not a directory falls back to the home folder.
    // Otherwise the path is made absolute and cleaned so it matches the model's paths.
    const QString path = !folder.isEmpty() && QFileInfo(folder).isDir() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
                                                                      : QDir::homePath();
    const QModelIndex index = folders_->index(path);
    // Setting the same index again emits no currentChanged, so the handler is called directly to
    // refresh the drive and the file list.
    if (DirectoryListBox1->currentIndex() == index) {
        DirectoryListBox1Change();
        return;
    }
    DirectoryListBox1->setCurrentIndex(index);  // runs DirectoryListBox1Change
    DirectoryListBox1->scrollTo(index);
}

void TForm4::DirectoryListBox1Change()
{
    const QString path = folders_->filePath(DirectoryListBox1->currentIndex());
    // An invalid current index gives an empty path and leaves the folder and the list as they
    // were.
    if (path.isEmpty()) return;
    DirectoryListFolder = path;
    showDriveOf(path);
    refreshFileList();
}

void TForm4::refreshFileList()
{
    QStringList masks;
    // Example: '*.cr2; *.raw;;' yields the masks '*.cr2' and '*.raw'. An empty mask, or one made
    // only of separators, lists no files at all rather than every file.
    for (const QString& mask : FileListMask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) masks << mask.trimmed();
    // Name filters match regardless of case: cameras write IMG_0001.CR2 for a mask "*.cr2".
    const QStringList names = masks.isEmpty() ? QStringList()
                                              : QDir(DirectoryListFolder).entryList(masks, QDir::Files, QDir::Name);
    // Signals are blocked while rebuilding, so clearing the list and resetting the row do not run
    // FileListBox1Change. After a refresh no file is selected.
    const QSignalBlocker block(FileListBox1);
    FileListBox1->clear();
    FileListBox1->addItems(names);
    FileListBox1->setCurrentRow(-1);
}

void TForm4::ComboBox1Change()
{
    FileListMask = ComboBox1->currentText();
    refreshFileList();
}

void TForm4::fillDrives()
{
    const QSignalBlocker block(DriveComboBox1);
    DriveComboBox1->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        const QString name = volume.displayName();
        // The item data is the root path, which showDriveOf and DriveComboBox1Change read back.
        // The text adds the display name in brackets when it differs from the root.
        DriveComboBox1->addItem(name == root ? root : root + QStringLiteral("  [") + name + QLatin1Char(']'), root);
    }
}

void TForm4::showDriveOf(const QString& folder)
{
    // A folder on a volume missing from the list, e.g. one mounted after FormCreate filled it,
    // leaves the combo unchanged.
    const int row = DriveComboBox1->findData(QStorageInfo(folder).rootPath());
    if (row < 0) return;
    // Blocking keeps this sync from running DriveComboBox1Change, which would jump the tree to the
    // drive's root.
    const QSignalBlocker block(DriveComboBox1);
    DriveComboBox1->setCurrentIndex(row);
}

void TForm4::DriveComboBox1Change()
{
    const QString root = DriveComboBox1->currentData().toString();
    const QStorageInfo volume(root);
    // An empty root, an invalid or unready volume, or one reporting no size shows 'Drive not
    // found' and returns to the home folder.
    if (root.isEmpty() || !volume.isValid() || !volume.isReady() || volume.bytesTotal() <= 0) {
        orv::messageDlg(QStringLiteral("Drive not found"), orv::MsgIcon::Error, orv::MsgOk);
        setInputFolder(QDir::homePath());
        return;
    }
    setInputFolder(root);
}

void TForm4::RadioButton1Click() { DirectoryListBox2->setEnabled(false); }

void TForm4::RadioButton2Click() { DirectoryListBox2->setEnabled(true); }

void TForm4::setOutputFolder(const QString& folder)
{
    const QModelIndex index = folders_->index(QDir::cleanPath(folder));
    outputFolder_ = QDir::cleanPath(folder);
    DirectoryListBox2->setCurrentIndex(index);
    DirectoryListBox2->scrollTo(index);
}

QString TForm4::outputFolder() const { return outputFolder_; }

QString TForm4::selectedFile() const
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    // An empty result is what Button1Click reports as 'No item selected!' and what showHistograms
    // treats as a missing file.
    if (!item || FileListBox1->currentRow() < 0) return QString();
    return QDir(DirectoryListFolder).filePath(item->text());
}

QStringList TForm4::listedFiles() const
{
    QStringList files;
    const QDir folder(DirectoryListFolder);
    // Every row in list order, as a full path in the input folder. Callers check whether each file
    // still exists.
    for (int i = 0; i < FileListBox1->count(); ++i) files << folder.filePath(FileListBox1->item(i)->text());
    return files;
}

void TForm4::FileListBox1Change()
{
    const QString path = selectedFile();
    // Metadata is read only for an existing file. Otherwise the labels keep the previous file's
    // values.
    if (!path.isEmpty() && QFileInfo::exists(path)) ShowCr2Info(path);
}

void TForm4::ShowCr2Info(const QString& path)
{
    Label1->setText(path);
    QLabel* const values[] = {Label2, Label3, Label4, Label5, Label6, Label7, Label8};
    // Non-CR2 files blank the fields and unreadable CR2 files show '-', so the two cases look
    // different.
    if (!orv::isCr2Name(path)) {
        for (QLabel* l : values) l->clear();
        return;
    }
    const std::optional<orv::Cr2Info> info = orv::readCr2Info(path);
    if (!info) {
        for (QLabel* l : values) l->setText(QStringLiteral("-"));
        return;
    }
    Label2->setText(info->time);
    Label3->setText(info->iso);
    Label4->setText(info->exposure);
    Label5->setText(info->aperture);
    Label6->setText(info->owner);
    Label7->setText(info->firmware);
    Label8->setText(info->dimensions);
}

void TForm4::Label9Click() { Form7->Show(); }

// ---- conversion ----

orv::ConverterOptions TForm4::converterOptions(const QStringList& inputs) const
{
    orv::ConverterOptions o;
    // The index is clamped to 0..3, the four formats of ComboBox2, so an index of -1 maps to the
    // first format.
    o.output = static_cast<orv::ConverterOutput>(qBound(0, ComboBox2->currentIndex(), 3));
    o.colourSpace = RadioGroup1->itemIndex();
    o.autoWhiteBalance = CheckBox1->isChecked();
    o.documentMode = CheckBox2->isChecked();
    o.linear16 = CheckBox3->isChecked();
    o.rggb = CheckBox4->isChecked();
    o.histogram = CheckBox5->isChecked();
    o.progressFile = orv::progressFilePath(Form1->ProgramFolder);
    o.brightness = TrackBar1->value();
    o.observer = Edit1->text();
    o.object = Edit2->text();
    o.telescope = Edit3->text();
    o.comment = Edit4->text();
    // outputFolder is set only for a custom directory. Otherwise it stays as ConverterOptions
    // starts it, which is the same-directory case.
    if (RadioButton2->isChecked()) o.outputFolder = outputFolder();
    o.inputs = inputs;
    return o;
}

void TForm4::Button1Click()
{
    // ConvertAllMode is set before any check. Form9 later uses it to choose between the selected
    // file and the whole list for histograms.
    ConvertAllMode = false;
    const QString file = selectedFile();
    if (file.isEmpty()) {
        orv::messageDlg(QStringLiteral("No item selected!"), orv::MsgIcon::Warning, orv::MsgOk);
        return;
    }
    if (!QFileInfo::exists(file)) {
        orv::messageDlg(QStringLiteral("File not found!"), orv::MsgIcon::Warning, orv::MsgOk);
        return;
    }
    startConversion({file});
}

void TForm4::Button2Click()
{
    ConvertAllMode = true;
    QStringList inputs;
    // Files that vanished since the listing are dropped silently.
    for (const QString& file : listedFiles())
        if (QFileInfo::exists(file)) inputs << file;
    startConversion(inputs);
}

void TForm4::startConversion(const QStringList& inputs)
{
    // One converter at a time: a start request during a run does nothing.
    if (conversionRunning()) return;
    const QString program = Form7->ConverterPath;
    if (!orv::converterStartable(program)) {
        orv::messageDlg(orv::converterNotStartableText(program), orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    const QString progress = orv::progressFilePath(Form1->ProgramFolder);
    // The folder of the progress file is created so the converter can write into it.
    QDir().mkpath(QFileInfo(progress).absolutePath());
    // A progress file left by an earlier (aborted) run must not be taken for this one, nor the
    // histograms an earlier run wrote for these inputs (the converter writes them anew; without
    // "Show Histogram" it writes none and a text file beside an input is not ours to delete).
    QFile::remove(progress);
    if (CheckBox5->isChecked())
        for (const QString& input : inputs)
            if (const QString histogram = orv::histogramFilePath(input); histogram != input) QFile::remove(histogram);
    Form9->beginConversion();
    const QStringList arguments = orv::converterArguments(converterOptions(inputs));
    // The run state is reset before start, so anything the process reports, at start or later, is
    // recorded against this run.
    ConversionAborted = 0;
    ConversionPending = true;
    converterErrors_.clear();
    startError_.clear();
    ended_ = false;
    // run_ numbers the runs so that a delayed kill from abortConversion only hits the run it was
    // aimed at.
    ++run_;
    setConvertButtonsEnabled(false);
    // The converter runs in the input folder.
    ConverterProcess->setWorkingDirectory(DirectoryListFolder);
    ConverterProcess->start(program, arguments);
}

void TForm4::setConvertButtonsEnabled(bool enabled)
{
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
}

bool TForm4::conversionRunning() const { return ConverterProcess->state() != QProcess::NotRunning; }

// True only once finished or a failed start has set ended_ and the process has also left the
// running state.
bool TForm4::converterEnded() const { return ended_ && !conversionRunning(); }

void TForm4::collectConverterErrors()
{
    converterErrors_ += ConverterProcess->readAllStandardError();
    // Only the tail is kept: e.g. after 5000 bytes the first 904 are dropped.
    if (converterErrors_.size() > kErrorTailBytes) converterErrors_ = converterErrors_.right(kErrorTailBytes);
}

QString TForm4::converterFailureText() const
{
    if (!startError_.isEmpty()) return startError_;
    // The last non-blank stderr line wins. Without one, a crash gets a fixed text and a normal
    // exit gives an empty reason.
    const QList<QByteArray> lines = converterErrors_.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty()) return QString::fromLocal8Bit(it->trimmed());
    if (ended_ && ConverterProcess->exitStatus() == QProcess::CrashExit)
        return QStringLiteral("The converter program ended abnormally.");
    return QString();
}

void TForm4::abortConversion()
{
    if (!conversionRunning()) return;
    // terminate asks the converter to stop. After kKillDelayMs the captured run number makes sure
    // the same run is still going before it is killed, so a conversion started in the meantime is
    // left alone.
    ConverterProcess->terminate();
    QTimer::singleShot(kKillDelayMs, this, [this, run = run_] {
        if (run == run_ && conversionRunning()) ConverterProcess->kill();
    });
}
