/*
 * Builds and drives the video capture tool window: a live preview tab, a processed view and
 * settings tabs whose controls feed a frame processor. Switching on connects the frame source and
 * starts Timer2. On each tick Timer2Timer gathers the controls into a FrameSettings, takes the
 * latest frame and passes it to Processor. It then draws overlays, shows the picture, plots the
 * densitogram and saves bitmaps as the tick result asks. Error messages are shown with the tick
 * timer paused, and each distinct text at most once per connection.
 */
#include "acquisition/windows/video_capture_window.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <optional>

#include "acquisition/clock.h"
#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/control_widgets.h"
#include "acquisition/windows/port_settings_window.h"
#include "core/file_io.h"
#include "core/rounding.h"
#include "core/text_format.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "formats/bmp_writer.h"
#include "pixelops/windows/pseudo_color_settings_window.h"
#include "platform/master_volume.h"
#include "platform/video_source.h"

TForm26* Form26 = nullptr;

namespace orv {

// A push button painted in its colour; clicking opens the colour chooser and, if a colour is
// picked, takes it through setColour.
ColourButton::ColourButton(const QColor& colour, QWidget* parent) : QPushButton(parent)
{
    setFixedWidth(48);
    setColour(colour);
    connect(this, &QPushButton::clicked, this, guardedSlot([this] {
                if (const std::optional<QColor> chosen = ui().chooseColor(colour_)) setColour(*chosen);
            }));
}

void ColourButton::setColour(const QColor& colour)
{
    // colourChanged is emitted only on a real change, so setting the same colour again triggers no
    // handler; the style sheet is still reapplied.
    const bool changed = colour != colour_;
    colour_ = colour;
    setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
    if (changed) emit colourChanged(colour);
}

} // namespace orv

namespace {

const QString kNotAvailable = QStringLiteral("Not available for this video source.");

// A modal list to choose one entry from ("Source...", "Format..."): the entry chosen, or nothing.
class ListChoiceDialog : public Form {
public:
    // A modal form with a list and OK/Cancel; a double-click on an entry accepts it as OK does.
    ListChoiceDialog() : Form(0, QString(), FormKind::Modal)
    {
        setObjectName(QStringLiteral("VideoListChoice"));
        ListBox1 = addControl<QListWidget>("ListBox1");
        QWidget* row = addRow();
        auto* ok = addControlTo<QPushButton>(row, "Button1", QStringLiteral("OK"));
        auto* cancel = addControlTo<QPushButton>(row, "Button2", QStringLiteral("Cancel"));
        onSignal(ok, &QPushButton::clicked, [this] { closeModal(orv::mrOk); });
        onSignal(cancel, &QPushButton::clicked, [this] { closeModal(orv::mrCancel); });
        onSignal(ListBox1, &QListWidget::itemDoubleClicked, [this] { closeModal(orv::mrOk); });
    }

    // Refills the list on every call and preselects `current`. Returns the selected row, or
    // nothing when the dialog is cancelled or no row is selected.
    std::optional<int> choose(const QString& title, const QStringList& items, int current)
    {
        setWindowTitle(title);
        ListBox1->clear();
        ListBox1->addItems(items);
        ListBox1->setCurrentRow(current);
        if (ShowModal() != orv::mrOk || ListBox1->currentRow() < 0) return std::nullopt;
        return ListBox1->currentRow();
    }

    QListWidget* ListBox1 = nullptr;
};

ListChoiceDialog& listChoice()
{
    // One dialog is created on first use and reused by both "Source..." and "Format..."; it is
    // never deleted.
    static ListChoiceDialog* dialog = new ListChoiceDialog;
    return *dialog;
}

// A group box with a vertical layout, so rowOf and addWidget can be called on it straight away.
QGroupBox* group(const QString& caption, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    new QVBoxLayout(box);
    return box;
}

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QSpinBox* spin(const char* name, int lo, int hi, int value, QWidget* parent)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

QCheckBox* check(const char* name, const QString& caption, QWidget* parent, bool checked = false)
{
    auto* c = named(new QCheckBox(caption, parent), name);
    c->setChecked(checked);
    return c;
}

QRadioButton* radio(const char* name, const QString& caption, QWidget* parent, bool checked = false)
{
    auto* r = named(new QRadioButton(caption, parent), name);
    r->setChecked(checked);
    return r;
}

QSlider* slider(const char* name, int lo, int hi, int value, QWidget* parent)
{
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

// A row of widgets, laid out left to right, in `parent`'s layout.
QWidget* rowOf(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    // Each widget is reparented into the new row, and the trailing stretch keeps them packed to
    // the left. `parent` must already have a layout, as group boxes made by group() do.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        w->setParent(row);
        layout->addWidget(w);
    }
    layout->addStretch(1);
    parent->layout()->addWidget(row);
    return row;
}

QLabel* label(const QString& text) { return new QLabel(text); }

} // namespace

TForm26::TForm26() : Form(26, QStringLiteral("Video capture (beta version)"), FormKind::Tool)
{
    // The left column stacks the picture tabs over the settings tabs; the control panel sits to
    // its right.
    QWidget* row = addRow();
    auto* left = new QWidget(row);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    row->layout()->addWidget(left);

    PageControl1 = named(new QTabWidget(left), "PageControl1");
    LivePage = named(new QWidget(PageControl1), "LivePage");
    new QVBoxLayout(LivePage);
    // The processed picture is drawn into canvas_ and shown by this view; see paintCanvas and
    // display.
    PaintBox1 = named(new BitmapView(PageControl1), "PaintBox1");
    PaintBox1->setMinimumSize(320, 240);
    PageControl1->addTab(LivePage, QStringLiteral("Live streaming"));
    PageControl1->addTab(PaintBox1, QStringLiteral("Processed streaming"));
    leftLayout->addWidget(PageControl1, 1);

    PageControl2 = named(new QTabWidget(left), "PageControl2");
    PageControl2->addTab(buildViewportTab(), QStringLiteral("Vieport settings"));
    PageControl2->addTab(buildDensitogramTab(), QStringLiteral("Densitogram"));
    PageControl2->addTab(buildProcessingTab(), QStringLiteral("Processing"));
    PageControl2->addTab(buildCaptureTab(), QStringLiteral("Capture"));
    PageControl2->addTab(buildMotionTab(), QStringLiteral("Motion detecion"));
    leftLayout->addWidget(PageControl2);

    auto* panel = new QWidget(row);
    new QVBoxLayout(panel);
    row->layout()->addWidget(panel);
    buildControlPanel(panel);

    // 100 ms matches the refresh-rate slider's default of 10 Hz (timerInterval(10) = 100). The
    // timer only starts once a device is connected.
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, orv::guardedSlot([this] { Timer2Timer(); }));
    // monotonic_ gives the elapsed milliseconds that Processor.countFrame uses to measure the
    // frame rate.
    monotonic_.start();
    paintCanvas(Qt::black);
}

void TForm26::buildControlPanel(QWidget* panel)
{
    // "connect only" (CheckBox8) lets the switch connect and show the live preview without
    // starting the tick timer, so no frame is processed.
    ControlBand = named(new orv::CollapsibleBand(QStringLiteral("Control"), true, panel), "ControlBand");
    QWidget* c = ControlBand->content();
    new QVBoxLayout(c);
    JvSwitch1 = check("JvSwitch1", QStringLiteral("on / off"), c);
    c->layout()->addWidget(JvSwitch1);
    QGroupBox* volume = group(QStringLiteral("Volume"), c);
    // The volume slider steps in 5s over 0–100 percent; FormShow enables it only when the master
    // volume can be read.
    JvxSlider1 = slider("JvxSlider1", 0, 100, 0, volume);
    JvxSlider1->setSingleStep(5);
    JvxSlider1->setPageStep(5);
    JvxSlider1->setTickInterval(5);
    volume->layout()->addWidget(JvxSlider1);
    c->layout()->addWidget(volume);
    CheckBox8 = check("CheckBox8", QStringLiteral("connect only"), c);
    c->layout()->addWidget(CheckBox8);

    SettingsBand = named(new orv::CollapsibleBand(QStringLiteral("Settings"), true, panel), "SettingsBand");
    QWidget* s = SettingsBand->content();
    new QVBoxLayout(s);
    DsFancyButton1 = named(new QPushButton(QStringLiteral("Source..."), s), "DsFancyButton1");
    DsFancyButton2 = named(new QPushButton(QStringLiteral("Display..."), s), "DsFancyButton2");
    DsFancyButton3 = named(new QPushButton(QStringLiteral("Format..."), s), "DsFancyButton3");
    DsFancyButton4 = named(new QPushButton(QStringLiteral("Compression..."), s), "DsFancyButton4");
    for (QPushButton* b : {DsFancyButton1, DsFancyButton2, DsFancyButton3, DsFancyButton4}) s->layout()->addWidget(b);
    QGroupBox* mode = group(QStringLiteral("Display Mode"), s);
    RadioButton4 = radio("RadioButton4", QStringLiteral("Preview"), mode, true);
    RadioButton3 = radio("RadioButton3", QStringLiteral("Overlay"), mode);
    mode->layout()->addWidget(RadioButton4);
    mode->layout()->addWidget(RadioButton3);
    s->layout()->addWidget(mode);

    panel->layout()->addWidget(ControlBand);
    panel->layout()->addWidget(SettingsBand);
    static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);

    onSignal(JvSwitch1, &QCheckBox::toggled, [this] { JvSwitch1Click(); });
    onSignal(JvxSlider1, &QSlider::valueChanged, [this] { JvxSlider1Change(); });
    onSignal(DsFancyButton1, &QPushButton::clicked, [this] { DsFancyButton1Click(); });
    onSignal(DsFancyButton2, &QPushButton::clicked, [this] { DsFancyButton2Click(); });
    onSignal(DsFancyButton3, &QPushButton::clicked, [this] { DsFancyButton3Click(); });
    onSignal(DsFancyButton4, &QPushButton::clicked, [this] { DsFancyButton4Click(); });
    // toggled fires for the button going off as well as the one coming on; only the one coming on
    // calls its handler.
    onSignal(RadioButton4, &QRadioButton::toggled, [this](bool on) {
        if (on) RadioButton4Click();
    });
    onSignal(RadioButton3, &QRadioButton::toggled, [this](bool on) {
        if (on) RadioButton3Click();
    });
}

QWidget* TForm26::buildViewportTab()
{
    auto* tab = new QWidget;
    auto* layout = new QGridLayout(tab);

    QGroupBox* rate = group(QStringLiteral("Refresh rate [Hz]"), tab);
    // The refresh rate runs from 1 to 25 Hz and sets Timer2's interval through timerInterval.
    JvTracker3 = slider("JvTracker3", 1, 25, 10, rate);
    CheckBox3 = check("CheckBox3", QStringLiteral("fps"), rate);
    rate->layout()->addWidget(JvTracker3);
    rate->layout()->addWidget(CheckBox3);
    layout->addWidget(rate, 0, 0);

    QGroupBox* info = group(QStringLiteral("Info"), tab);
    CheckBox4 = check("CheckBox4", QStringLiteral("show time"), info);
    JvCheckBox10 = check("JvCheckBox10", QStringLiteral("show date"), info);
    JvCheckBox2 = check("JvCheckBox2", QStringLiteral("show processing info"), info);
    JvCheckBox3 = check("JvCheckBox3", QStringLiteral("show center mark"), info);
    JvCheckBox6 = check("JvCheckBox6", QStringLiteral("show custom text"), info);
    for (QWidget* w : {CheckBox4, JvCheckBox10, JvCheckBox2, JvCheckBox3, JvCheckBox6}) info->layout()->addWidget(w);
    JvEdit1 = named(new QLineEdit(QStringLiteral("Custom text"), info), "JvEdit1");
    info->layout()->addWidget(JvEdit1);
    JvColorButton1 = named(new orv::ColourButton(QColor(0, 225, 0)), "JvColorButton1");
    JvColorButton2 = named(new orv::ColourButton(QColor(0, 0, 0)), "JvColorButton2");
    // The buttons show their colours; screen readers announce the captions beside them.
    JvColorButton1->setAccessibleName(QStringLiteral("Font color"));
    JvColorButton2->setAccessibleName(QStringLiteral("Background color"));
    rowOf(info, {label(QStringLiteral("Font color")), JvColorButton1, label(QStringLiteral("Background color")),
                 JvColorButton2});
    JvSpinEdit1 = spin("JvSpinEdit1", 10, 72, 12, nullptr);
    rowOf(info, {label(QStringLiteral("Font size")), JvSpinEdit1});
    JvCheckBox4 = check("JvCheckBox4", QStringLiteral("use transparent background"), info);
    info->layout()->addWidget(JvCheckBox4);
    // The Info group spans three grid rows in the second column, beside the rate, palette and
    // noise groups.
    layout->addWidget(info, 0, 1, 3, 1);

    QGroupBox* palette = group(QStringLiteral("Palette"), tab);
    JvRadioButton1 = radio("JvRadioButton1", QStringLiteral("RGB"), palette, true);
    JvRadioButton2 = radio("JvRadioButton2", QStringLiteral("Grayscale"), palette);
    JvRadioButton3 = radio("JvRadioButton3", QStringLiteral("Pseudo-color"), palette);
    DsFancyButton9 = named(new QPushButton(QStringLiteral("Settings"), palette), "DsFancyButton9");
    for (QWidget* w : {static_cast<QWidget*>(JvRadioButton1), static_cast<QWidget*>(JvRadioButton2),
                       static_cast<QWidget*>(JvRadioButton3), static_cast<QWidget*>(DsFancyButton9)})
        palette->layout()->addWidget(w);
    layout->addWidget(palette, 1, 0);

    QGroupBox* noise = group(QStringLiteral("Noise filtering"), tab);
    JvCheckBox5 = check("JvCheckBox5", QStringLiteral("average"), noise);
    // Averaging covers 2 to 20 frames; the count is read into FrameSettings on every tick.
    DsEdit2 = spin("DsEdit2", 2, 20, 2, nullptr);
    rowOf(noise, {JvCheckBox5, DsEdit2, label(QStringLiteral("frames"))});
    layout->addWidget(noise, 2, 0);

    QGroupBox* zoom = group(QStringLiteral("Zoom"), tab);
    JvRadioButton4 = radio("JvRadioButton4", QStringLiteral("Original size"), zoom, true);
    JvRadioButton5 = radio("JvRadioButton5", QStringLiteral("Stretch"), zoom);
    zoom->layout()->addWidget(JvRadioButton4);
    zoom->layout()->addWidget(JvRadioButton5);
    layout->addWidget(zoom, 3, 0);

    onSignal(JvTracker3, &QSlider::valueChanged, [this] { JvTracker3ChangedValue(); });
    onSignal(CheckBox3, &QCheckBox::toggled, [this](bool on) {
        // The measurement starts with the next frame.
        if (on) Processor.restartFps();
    });
    onSignal(JvColorButton1, &orv::ColourButton::colourChanged, [this] { JvColorButton1Change(); });
    onSignal(JvColorButton2, &orv::ColourButton::colourChanged, [this] { JvColorButton2Change(); });
    onSignal(JvSpinEdit1, &QSpinBox::valueChanged, [this] { JvSpinEdit1Change(); });
    onSignal(JvCheckBox4, &QCheckBox::toggled, [this] { JvCheckBox4Click(); });
    onSignal(DsFancyButton9, &QPushButton::clicked, [this] { DsFancyButton9Click(); });
    onSignal(JvCheckBox5, &QCheckBox::toggled, [this] { JvCheckBox5Click(); });
    // Returning to original size repaints the canvas black, so nothing stretched remains around
    // the centred frame.
    onSignal(JvRadioButton4, &QRadioButton::toggled, [this](bool on) {
        if (on) JvRadioButton4Click();
    });
    return tab;
}

QWidget* TForm26::buildDensitogramTab()
{
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    auto* side = new QWidget(tab);
    new QVBoxLayout(side);
    CheckBox1 = check("CheckBox1", QStringLiteral("show densitogram"), side);
    CheckBox5 = check("CheckBox5", QStringLiteral("show marker"), side);
    // The marker is only meaningful with the densitogram shown; CheckBox1Click enables it.
    CheckBox5->setEnabled(false);
    side->layout()->addWidget(CheckBox1);
    side->layout()->addWidget(CheckBox5);
    QGroupBox* channel = group(QStringLiteral("Channel"), side);
    RadioButton1 = radio("RadioButton1", QStringLiteral("RGB"), channel, true);
    RadioButton2 = radio("RadioButton2", QStringLiteral("Luminance"), channel);
    channel->layout()->addWidget(RadioButton1);
    channel->layout()->addWidget(RadioButton2);
    side->layout()->addWidget(channel);
    QGroupBox* position = group(QStringLiteral("Position"), side);
    // The row slider starts at 0..0; LinkColors and CheckBox1Click raise its maximum to the frame
    // height minus one.
    JvTracker2 = slider("JvTracker2", 0, 0, 0, position);
    position->layout()->addWidget(JvTracker2);
    side->layout()->addWidget(position);
    layout->addWidget(side);

    Chart1 = named(new QChartView(tab), "Chart1");
    Chart1->setMinimumSize(360, 200);
    QChart* chart = Chart1->chart();
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    densAxisX_ = new QValueAxis(chart);
    densAxisX_->setLabelFormat(QStringLiteral("%d"));
    // The X range is replaced on every drawDensitogram from the number of samples; Y spans the
    // 0–255 range of the byte values plotted.
    densAxisX_->setRange(0, 1);
    densAxisY_ = new QValueAxis(chart);
    densAxisY_->setLabelFormat(QStringLiteral("%d"));
    densAxisY_->setRange(0, 255);
    chart->addAxis(densAxisX_, Qt::AlignBottom);
    chart->addAxis(densAxisY_, Qt::AlignLeft);
    layout->addWidget(Chart1, 1);

    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    return tab;
}

QWidget* TForm26::buildProcessingTab()
{
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    QGroupBox* optimize = group(QStringLiteral("Optimize histogram"), tab);
    JvCheckBox1 = check("JvCheckBox1", QStringLiteral("Uniform"), optimize);
    CheckBox2 = check("CheckBox2", QStringLiteral("CDF"), optimize);
    optimize->layout()->addWidget(JvCheckBox1);
    optimize->layout()->addWidget(CheckBox2);
    layout->addWidget(optimize);
    QGroupBox* gamma = group(QStringLiteral("Gamma"), tab);
    // Gamma goes from −50 to 50 with 0 as neutral; "Default" sets it back to 0.
    JvxSlider2 = slider("JvxSlider2", -50, 50, 0, gamma);
    DsFancyButton6 = named(new QPushButton(QStringLiteral("Default"), gamma), "DsFancyButton6");
    gamma->layout()->addWidget(JvxSlider2);
    gamma->layout()->addWidget(DsFancyButton6);
    layout->addWidget(gamma, 1);
    onSignal(DsFancyButton6, &QPushButton::clicked, [this] { DsFancyButton6Click(); });
    return tab;
}

QWidget* TForm26::buildCaptureTab()
{
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    QGroupBox* saves = group(QStringLiteral("Save settings"), tab);
    // Original and processed frames are saved by default, the densitogram only when asked for.
    JvCheckBox7 = check("JvCheckBox7", QStringLiteral("save original frame"), saves, true);
    JvCheckBox8 = check("JvCheckBox8", QStringLiteral("save processed frame"), saves, true);
    JvCheckBox9 = check("JvCheckBox9", QStringLiteral("save densitogram"), saves);
    for (QWidget* w : {JvCheckBox7, JvCheckBox8, JvCheckBox9}) saves->layout()->addWidget(w);
    layout->addWidget(saves);
    QGroupBox* single = group(QStringLiteral("Capture single frame"), tab);
    DsFancyButton5 = named(new QPushButton(QStringLiteral("Capture")), "DsFancyButton5");
    // The LED goes off when a capture is requested and comes back on once the tick has no save
    // pending.
    JvLED1 = named(new orv::Led(QColor(0, 220, 0)), "JvLED1");
    rowOf(single, {DsFancyButton5, JvLED1});
    layout->addWidget(single);
    QGroupBox* output = group(QStringLiteral("Output directory"), tab);
    JvDirectoryEdit1 = named(new QLineEdit, "JvDirectoryEdit1");
    DirectoryButton = named(new QPushButton(QStringLiteral("...")), "DirectoryButton");
    rowOf(output, {JvDirectoryEdit1, DirectoryButton});
    layout->addWidget(output, 1);
    onSignal(DsFancyButton5, &QPushButton::clicked, [this] { DsFancyButton5Click(); });
    onSignal(DirectoryButton, &QPushButton::clicked, [this] { DirectoryButtonClick(); });
    return tab;
}

QWidget* TForm26::buildMotionTab()
{
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    QGroupBox* motion = group(QStringLiteral("Motion detection"), tab);
    CheckBox6 = check("CheckBox6", QStringLiteral("active"), motion);
    motion->layout()->addWidget(CheckBox6);
    DsEdit1 = spin("DsEdit1", 2, 255, 20, nullptr);
    rowOf(motion, {label(QStringLiteral("Threshold")), DsEdit1});
    layout->addWidget(motion);
    QGroupBox* camera = group(QStringLiteral("Camera settings"), tab);
    DsFancyButton7 = named(new QPushButton(QStringLiteral("Port settings..."), camera), "DsFancyButton7");
    camera->layout()->addWidget(DsFancyButton7);
    CheckBox7 = check("CheckBox7", QStringLiteral("capture on motion detection with thresold"), nullptr);
    DsEdit4 = spin("DsEdit4", 1, 100, 2, nullptr);
    rowOf(camera, {CheckBox7, DsEdit4, label(QStringLiteral("%"))});
    DsEdit3 = spin("DsEdit3", 0, 10000, 1, nullptr);
    rowOf(camera, {label(QStringLiteral("Time value (or length of series)")), DsEdit3, label(QStringLiteral("sec."))});
    layout->addWidget(camera, 1);
    onSignal(CheckBox6, &QCheckBox::toggled, [this] { CheckBox6Click(); });
    onSignal(DsFancyButton7, &QPushButton::clicked, [this] { DsFancyButton7Click(); });
    onSignal(CheckBox7, &QCheckBox::toggled, [this] { CheckBox7Click(); });
    onSignal(DsEdit3, &QSpinBox::valueChanged, [this] { DsEdit3Click(); });
    onSignal(DsEdit4, &QSpinBox::valueChanged, [this] { DsEdit3Click(); });
    return tab;
}

// Saves go to the "output/" folder under the program folder unless another folder is chosen.
void TForm26::FormCreate() { JvDirectoryEdit1->setText(Form1->ProgramFolder + QStringLiteral("output/")); }

void TForm26::FormShow()
{
    // A volume that cannot be read disables the slider and leaves its value as it is.
    const std::optional<int> volume = orv::masterVolume().percent();
    JvxSlider1->setEnabled(volume.has_value());
    if (volume) {
        // The slider shows the volume; setting it back to the mixer would change nothing.
        QSignalBlocker block(JvxSlider1);
        JvxSlider1->setValue(*volume);
    }
}

void TForm26::JvxSlider1Change() { orv::masterVolume().setPercent(JvxSlider1->value()); }

void TForm26::FormClose(CloseAction& action)
{
    // Unchecking the switch runs JvSwitch1Click through the toggled signal, which disconnects the
    // device; the form is hidden, not destroyed.
    Timer2->stop();
    CheckBox1->setChecked(false);
    JvSwitch1->setChecked(false);
    action = CloseAction::Hide;
}

// ----- Connecting ---------------------------------------------------------------------------

void TForm26::startFrames()
{
    // Restarting an active QTimer would reset its countdown, so it is only started when idle.
    if (!Timer2->isActive()) Timer2->start();
}

void TForm26::JvSwitch1Click()
{
    orv::FrameSource& source = orv::frameSource();
    if (JvSwitch1->isChecked()) {
        // Each connection reports every failure text afresh.
        shownFailures_.clear();
        // The source's preview widget, when there is one, moves into the live tab before
        // connecting.
        if (QWidget* preview = source.takePreviewWidget()) {
            preview->setParent(LivePage);
            LivePage->layout()->addWidget(preview);
        }
        if (!source.connectDevice()) {
            // Nothing to take frames from: the switch goes back off and no tick runs.
            Timer2->stop();
            {
                // With signals blocked, unchecking does not run the off branch, so no disconnect
                // is attempted for a device that never connected.
                QSignalBlocker block(JvSwitch1);
                JvSwitch1->setChecked(false);
            }
            orv::messageDlg(QStringLiteral("Orvantica: Connection error"), orv::MsgIcon::Error, orv::MsgOk);
            return;
        }
        connected_ = true;
        source.setPreviewing(true);
        // JustConnected makes the first tick size FrameBitmap to the device and apply the overlay
        // colours.
        JustConnected = true;
        Processor.resetMotionReference();
        if (!CheckBox8->isChecked()) startFrames();
        return;
    }
    // The off branch runs even if the connect branch failed earlier, because the switch was
    // unchecked with signals blocked and never reaches it that way.
    connected_ = false;
    const bool released = source.disconnectDevice();
    CheckBox1->setChecked(false);
    Timer2->stop();
    // An empty FrameBitmap makes the next frame's size differ, so the next connection relinks
    // everything.
    FrameBitmap = QImage();
    if (!released) orv::messageDlg(QStringLiteral("Orvantica: Disconnection error"), orv::MsgIcon::Error, orv::MsgOk);
}

void TForm26::RadioButton4Click() { orv::frameSource().setPreviewing(true); }

// The live picture has one form only; "Overlay" shows it like "Preview".
void TForm26::RadioButton3Click() { orv::frameSource().setPreviewing(true); }

// Turns a rate in Hz into milliseconds, rounding half to even; a rate below 1 counts as 1. For
// example, 10 gives 100 and 3 gives 333.33, rounded to 333. 16 gives 62.5, which rounds to the
// even 62, and 0 gives 1000.
int TForm26::timerInterval(int rate)
{
    return static_cast<int>(orv::roundHalfEven(1000.0L / std::max(rate, 1)));
}

void TForm26::JvTracker3ChangedValue() { Timer2->setInterval(timerInterval(JvTracker3->value())); }

void TForm26::DsFancyButton1Click()
{
    orv::FrameSource& source = orv::frameSource();
    const QList<orv::VideoDevice> devices = source.devices();
    QStringList items;
    // Each entry shows the device name with its path in brackets; the chosen row is used as an
    // index into `devices`.
    for (const orv::VideoDevice& d : devices) items << d.name + QStringLiteral(" (") + d.path + QLatin1Char(')');
    const std::optional<int> chosen = listChoice().choose(QStringLiteral("Source"), items, 0);
    if (!chosen) return;
    source.chooseDevice(*chosen);
    // A device chosen while disconnected is only remembered, and is used at the next switch-on.
    if (!connected_) return;
    // The new device replaces the connected one.
    JvSwitch1->setChecked(false);
    JvSwitch1->setChecked(true);
}

void TForm26::DsFancyButton2Click() { orv::messageDlg(kNotAvailable, orv::MsgIcon::Information, orv::MsgOk); }

void TForm26::DsFancyButton4Click() { orv::messageDlg(kNotAvailable, orv::MsgIcon::Information, orv::MsgOk); }

void TForm26::DsFancyButton3Click()
{
    orv::FrameSource& source = orv::frameSource();
    // The densitogram state is kept so it can be restored after the format change has reset the
    // frame buffers.
    const bool densitogram = CheckBox1->isChecked();
    const QList<orv::VideoFormat> formats = source.formats();
    if (formats.isEmpty()) {
        orv::messageDlg(kNotAvailable, orv::MsgIcon::Information, orv::MsgOk);
        return;
    }
    QStringList items;
    for (const orv::VideoFormat& f : formats) items << orv::videoFormatText(f);
    const std::optional<int> chosen = listChoice().choose(QStringLiteral("Format"), items, 0);
    if (!chosen) return;
    source.setFormat(*chosen);
    CheckBox1->setChecked(false);
    FrameBitmap = QImage();
    const QImage frame = source.latestFrame();
    // With no frame yet in the new format, the source's nominal frame size sizes FrameBitmap.
    LinkColors(frame.isNull() ? source.frameSize() : frame.size());
    Processor.resetMotionReference();
    // A running average would mix frames of the old format, so it is reset.
    if (JvCheckBox5->isChecked()) JvCheckBox5Click();
    paintCanvas(palette().color(QPalette::Button));
    // The overlay font colour and size are reapplied for the new frame size.
    JvColorButton1Change();
    JvSpinEdit1Change();
    CheckBox1->setChecked(densitogram);
    CheckBox1Click();
}

// ----- Frames -------------------------------------------------------------------------------

void TForm26::LinkColors(QSize size)
{
    // An empty size leaves FrameBitmap null, so the next real frame has a different size and comes
    // back here.
    if (size.isEmpty()) {
        FrameBitmap = QImage();
        return;
    }
    FrameBitmap = QImage(size, QImage::Format_RGB32);
    // Allocation failure is turned into an exception, which the callers in Timer2Timer catch and
    // report as a startup error.
    if (FrameBitmap.isNull()) throw std::bad_alloc();
    FrameBitmap.fill(Qt::black);
    // The centre is rounded down for odd sizes: a 641×481 frame gives (320, 240).
    CenterX = size.width() / 2;
    CenterY = size.height() / 2;
    JvSpinEdit1Change();
    // The row slider's maximum is only updated when Processor accepts the new size.
    if (Processor.setFrameSize(size.width(), size.height()))
        JvTracker2->setMaximum(std::max(size.height() - 1, 0));
}

orv::FrameSettings TForm26::frameSettings() const
{
    orv::FrameSettings s;
    s.fps = CheckBox3->isChecked();
    s.uniform = JvCheckBox1->isChecked();
    s.cdf = CheckBox2->isChecked();
    s.gamma = JvxSlider2->value();
    // Grayscale wins over pseudo-colour, and RGB is the fallback when neither is checked.
    s.palette = JvRadioButton2->isChecked()   ? orv::FramePalette::Grayscale
                : JvRadioButton3->isChecked() ? orv::FramePalette::PseudoColor
                                              : orv::FramePalette::Rgb;
    if (s.palette == orv::FramePalette::PseudoColor) {
        // The pseudo-colour tables are copied only for the pseudo-colour palette; the others leave
        // them at their defaults.
        s.pseudoRed = Form11->PseudoColorRed;
        s.pseudoGreen = Form11->PseudoColorGreen;
        s.pseudoBlue = Form11->PseudoColorBlue;
    }
    s.average = JvCheckBox5->isChecked();
    s.averageFrames = DsEdit2->value();
    s.motion = CheckBox6->isChecked();
    s.threshold = DsEdit1->value();
    s.captureOnMotion = CheckBox7->isChecked();
    s.motionPercent = DsEdit4->value();
    s.densitogram = CheckBox1->isChecked();
    s.luminanceDensitogram = RadioButton2->isChecked();
    s.densitogramRow = JvTracker2->value();
    return s;
}

void TForm26::Timer2Timer()
{
    // While a message box is open its event loop may still fire this timer; the tick then does
    // nothing.
    if (boxOpen_) return;
    const orv::FrameSettings settings = frameSettings();
    // Frames are counted before any early return, so ticks that bring no new frame still feed the
    // frame-rate and averaging counts.
    Processor.countFrame(settings.fps, settings.average, settings.averageFrames, monotonic_.elapsed());

    orv::FrameSource& source = orv::frameSource();
    if (JustConnected) {
        JustConnected = false;
        // The first tick after connecting sizes FrameBitmap to the device and applies both overlay
        // colours and the view's background colour.
        try {
            LinkColors(source.frameSize());
            JvColorButton1Change();
            JvColorButton2Change();
            PaintBox1->setStyleSheet(QStringLiteral("background-color: %1").arg(JvColorButton2->colour().name()));
        } catch (const std::exception&) {
            reportFailure(QStringLiteral("Orvantica: Error on statup"));
        }
    }

    orv::FrameStatus status = orv::FrameStatus::NoFrameYet;
    QImage frame = source.latestFrame(&status);
    // No new frame yet is normal: the tick simply waits for the next one. The two error states are
    // reported once each and stop the tick.
    if (status == orv::FrameStatus::NoFrameYet) return;
    if (status == orv::FrameStatus::DeviceError) {
        reportFailure(QStringLiteral("Orvantica: \"Copy to clipboard\" error"));
        return;
    }
    if (status == orv::FrameStatus::ConversionError) {
        reportFailure(QStringLiteral("Orvantica: Assign to clipboard error"));
        return;
    }
    // A frame of another size relinks first, so the processor and the row slider match before the
    // frame is processed.
    if (frame.size() != FrameBitmap.size()) {
        try {
            LinkColors(frame.size());
        } catch (const std::exception&) {
            reportFailure(QStringLiteral("Orvantica: Error on statup"));
            return;
        }
    }
    // The frame replaces the black buffer LinkColors allocated; what LinkColors keeps is the
    // centre, the processor size and the slider range.
    FrameBitmap = std::move(frame);

    // Processor decides what this tick saves, draws and fires; the flags in r are acted on below,
    // in this order.
    const orv::FrameTickResult r = Processor.tick(FrameBitmap, settings);
    if (r.saveOriginal) {
        saveFrame(r.original, QStringLiteral("_ori.bmp"));
        JvLED1->setOn(true);
    }
    if (r.densitogramDrawn) {
        drawDensitogram(r.densitogram);
        if (r.saveDensitogram) {
            // A save with a new stamp takes the time now; otherwise it shares the stamp of the
            // capture request.
            if (r.densitogramNewStamp) takeStamp();
            // The densitogram is saved as a picture of the chart widget, not as raw values.
            saveFrame(Chart1->grab().toImage(), QStringLiteral("_dens.bmp"));
        }
    }
    for (const QString& failure : r.failures) reportFailure(failure);
    // Motion detection can trigger the camera exposure through ReleaseCamera.
    if (r.fire) ReleaseCamera();
    if (r.completed) {
        try {
            DrawOverlays();
            display();
            if (r.saveProcessed) {
                if (r.processedNewStamp) takeStamp();
                saveFrame(FrameBitmap, QStringLiteral("_proc.bmp"));
            }
        } catch (const std::exception&) {
            // The message names noise filtering when averaging is on and drawing or capturing
            // otherwise.
            reportFailure(settings.average ? QStringLiteral("Orvantica: Noise filtering error")
                                           : QStringLiteral("Orvantica: Drawing /Capturing error"));
        }
    }
    // The LED comes back on only once no save requested by "Capture" is still pending.
    if (!JvLED1->isOn() && !Processor.savePending()) JvLED1->setOn(true);
}

void TForm26::reportFailure(const QString& text)
{
    // Repeats of a text already shown in this connection are dropped, so a failure that recurs
    // every tick gives a single box.
    if (shownFailures_.contains(text)) return;
    shownFailures_.insert(text);
    showWhilePaused(text, orv::MsgIcon::Error);
}

void TForm26::showWhilePaused(const QString& text, orv::MsgIcon icon)
{
    // The timer is stopped while the box is open and restarted only if it was running and the
    // device is still connected. A disconnect or stopMotionTrigger during the box leaves it
    // stopped.
    const bool running = Timer2->isActive();
    Timer2->stop();
    boxOpen_ = true;
    orv::messageDlg(text, icon, orv::MsgOk);
    boxOpen_ = false;
    if (running && connected_) startFrames();
}

void TForm26::DrawOverlays()
{
    try {
        orv::OverlaySettings o;
        // The info text is built from the check boxes and values at this moment, together with the
        // clock's current time.
        o.infoText = orv::frameInfoText(orv::clock().now(), CheckBox4->isChecked(), JvCheckBox10->isChecked(),
                                        JvCheckBox2->isChecked(), JvxSlider2->value(), JvCheckBox1->isChecked(),
                                        JvCheckBox5->isChecked(), DsEdit2->value(), JvCheckBox6->isChecked(),
                                        JvEdit1->text());
        // The info block is drawn when any of time, date, processing info or custom text is on.
        o.showInfo = CheckBox4->isChecked() || JvCheckBox10->isChecked() || JvCheckBox2->isChecked() ||
                     JvCheckBox6->isChecked();
        o.fpsText = Processor.FpsText;
        o.fontColour = Overlay.fontColour;
        o.backgroundColour = Overlay.backgroundColour;
        o.fontSize = Overlay.fontSize;
        o.hatchedBackground = Overlay.hatchedBackground;
        o.showFps = CheckBox3->isChecked();
        o.marker = CheckBox5->isChecked();
        o.markerRow = JvTracker2->value();
        o.centerMark = JvCheckBox3->isChecked();
        orv::drawFrameOverlays(FrameBitmap, o);
    } catch (const std::exception&) {
        reportFailure(QStringLiteral("Orvantica: Drawing on screen error"));
    }
}

void TForm26::paintCanvas(const QColor& colour)
{
    // The canvas is at least 1×1 so a widget not yet laid out still gets a valid image. It is
    // reallocated only when the size changes and always refilled.
    const QSize size = PaintBox1->size().expandedTo(QSize(1, 1));
    if (canvas_.size() != size) canvas_ = QImage(size, QImage::Format_RGB32);
    canvas_.fill(colour);
    PaintBox1->setBitmap(&canvas_);
    PaintBox1->update();
}

void TForm26::display()
{
    // A resized view gets a fresh black canvas before drawing.
    if (canvas_.size() != PaintBox1->size().expandedTo(QSize(1, 1))) paintCanvas(Qt::black);
    QPainter painter(&canvas_);
    if (JvRadioButton5->isChecked())
        painter.drawImage(QRect(0, 0, canvas_.width() - 1, canvas_.height() - 1), FrameBitmap);
    else
        painter.drawImage(QPoint(canvas_.width() / 2 - FrameBitmap.width() / 2,
                                 canvas_.height() / 2 - FrameBitmap.height() / 2),
                          FrameBitmap);
    painter.end();
    PaintBox1->update();
}

void TForm26::drawDensitogram(const orv::DensitogramRows& rows)
{
    QChart* chart = Chart1->chart();
    // Luminance is plotted as one black line and RGB as three lines in red, green and blue. The
    // series are rebuilt only when that count changes.
    const int lines = rows.luminance ? 1 : 3;
    QList<QAbstractSeries*> present = chart->series();
    if (present.size() != lines) {
        chart->removeAllSeries();
        const QColor colours[3] = {rows.luminance ? QColor(Qt::black) : QColor(Qt::red), QColor(Qt::green),
                                   QColor(Qt::blue)};
        for (int i = 0; i < lines; ++i) {
            auto* series = new QLineSeries;
            series->setPen(QPen(colours[i], 1));
            chart->addSeries(series);
            series->attachAxis(densAxisX_);
            series->attachAxis(densAxisY_);
        }
        present = chart->series();
    }
    // In luminance mode the single line takes its values from rows.red.
    const std::vector<std::uint8_t>* values[3] = {&rows.red, &rows.green, &rows.blue};
    for (int i = 0; i < lines; ++i) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(values[i]->size()));
        for (std::size_t x = 0; x < values[i]->size(); ++x) points.append(QPointF(double(x), (*values[i])[x]));
        static_cast<QLineSeries*>(present[i])->replace(points);
    }
    // The X axis spans the sample indices: 640 samples give 0..639, and one or no sample gives
    // 0..1.
    densAxisX_->setRange(0, std::max<double>(double(rows.red.size()) - 1, 1));
}

// ----- Saves --------------------------------------------------------------------------------

void TForm26::takeStamp()
{
    const QDateTime now = orv::clock().now();
    // The day part counts whole days from a fixed epoch date to today.
    StampDay = QString::number(QDate(1899, 12, 30).daysTo(now.date()));
    // The time part is the fraction of the day elapsed, scaled to 0..100000 and rounded: 06:00
    // gives 21600000 × 100000 / 86400000 = 25000, and 12:00 gives 50000.
    StampTime = orv::formatFixed(now.time().msecsSinceStartOfDay() * 100000.0L / 86400000.0L, 0);
}

// The name is the stamp plus the suffix in the output folder. If that file exists, "_1", "_2" and
// so on are tried before ".bmp" until a free name is found, for example "<stamp>_ori.bmp", then
// "<stamp>_ori_1.bmp".
QString TForm26::saveName(const QString& suffix) const
{
    const QDir folder(JvDirectoryEdit1->text());
    const QString base = StampDay + StampTime;
    QString name = folder.filePath(base + suffix);
    // chopped(4) removes the four characters of ".bmp", so every suffix must end in that
    // extension.
    const QString stem = base + suffix.chopped(4);  // without ".bmp"
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = folder.filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".bmp"));
    return name;
}

void TForm26::saveFrame(const QImage& picture, const QString& suffix)
{
    const QString name = saveName(suffix);
    const QByteArray bytes = orv::encodeBitmap32(picture);
    // An empty encoding counts as a failure, like a failed write; both show the same message with
    // the tick paused.
    if (!bytes.isEmpty() && orv::writeFileAtomically(name, bytes)) return;
    showWhilePaused(QStringLiteral("Could not write ") + name, orv::MsgIcon::Error);
}

void TForm26::DsFancyButton5Click()
{
    // The LED stays off until the ticks have done the saves; the stamp is taken now, so all files
    // of this capture share it.
    JvLED1->setOn(false);
    takeStamp();
    Processor.requestCapture(JvCheckBox7->isChecked(), JvCheckBox8->isChecked(), false);
    if (JvCheckBox9->isChecked()) {
        // Saving the densitogram needs it drawn, so it is switched on if off; Processor then saves
        // it on a tick that draws it.
        if (!CheckBox1->isChecked()) CheckBox1->setChecked(true);
        Processor.SaveDensitogramPending = true;
    }
}

void TForm26::DirectoryButtonClick()
{
    const std::optional<QString> folder = orv::ui().chooseDirectory(QStringLiteral("Output directory"),
                                                                    JvDirectoryEdit1->text());
    // The chosen folder is stored with a trailing slash.
    if (folder) JvDirectoryEdit1->setText(QDir(*folder).path() + QLatin1Char('/'));
}

// ----- Other handlers -----------------------------------------------------------------------

void TForm26::JvColorButton1Change() { Overlay.fontColour = JvColorButton1->colour(); }

void TForm26::JvColorButton2Change() { Overlay.backgroundColour = JvColorButton2->colour(); }

void TForm26::JvSpinEdit1Change() { Overlay.fontSize = JvSpinEdit1->value(); }

void TForm26::JvCheckBox4Click() { Overlay.hatchedBackground = JvCheckBox4->isChecked(); }

void TForm26::DsFancyButton9Click() { Form45->Show(); }

void TForm26::JvCheckBox5Click() { Processor.resetAverage(); }

void TForm26::JvRadioButton4Click() { paintCanvas(Qt::black); }

void TForm26::CheckBox1Click()
{
    CheckBox5->setEnabled(CheckBox1->isChecked());
    // The row maximum follows the current frame height, and is 0 while FrameBitmap is empty.
    JvTracker2->setMaximum(std::max(FrameBitmap.height() - 1, 0));
}

void TForm26::DsFancyButton6Click() { JvxSlider2->setValue(0); }

void TForm26::CheckBox6Click() { Processor.resetMotionReference(); }

void TForm26::DsFancyButton7Click() { Form13->Show(); }

// Turning the motion trigger on or off copies the time value into the main form's spin box.
void TForm26::CheckBox7Click() { Form1->SpinEdit1->setValue(DsEdit3->value()); }

void TForm26::DsEdit3Click() { Form1->SpinEdit1->setValue(DsEdit3->value()); }

void TForm26::ReleaseCamera()
{
    // Nothing is fired while camera control is not ready; a failing exposure start shows a message
    // instead of reaching the tick.
    if (!Form1->CameraControlReady) return;
    try {
        Form1->startExposure();
    } catch (const std::exception&) {
        orv::showMessage(QStringLiteral("Orvantica: Error during camera release"));
    }
}

void TForm26::Button1Click() { ReleaseCamera(); }

// The current frame, processed or not, becomes the motion detection reference.
void TForm26::DsFancyButton10Click() { Processor.takeReference(FrameBitmap); }

void TForm26::stopMotionTrigger()
{
    // Clearing connected_ keeps showWhilePaused from restarting the ticks. The blocked signals
    // uncheck the trigger without running CheckBox7Click.
    Timer2->stop();
    connected_ = false;
    QSignalBlocker block(CheckBox7);
    CheckBox7->setChecked(false);
}
