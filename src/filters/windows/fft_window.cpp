/*
 * Shows and edits a spectrum held by the editor (Form11's SpectrumRe, SpectrumIm, SpectrumWidth
 * and SpectrumHeight); this window never owns it. The editor's forward transform fills those
 * planes and calls DrawSpectrum. DrawSpectrum shows the window, enables its controls, renders into
 * SpectrumBitmap (shown by Image1) and writes the scale back to the editor. Filter items and the
 * pencil change the planes in place and then redraw. "Inverse FFT" turns the planes into the
 * edited plane. .fft files load or save the planes. Closing shrinks the planes to 1 × 1 and zeroes
 * their size.
 */
#include "filters/windows/fft_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "acquisition/windows/camera_control_window.h"
#include "core/file_io.h"
#include "document/document_resize.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "filters/frequency_domain.h"
#include "filters/frequency_file.h"
#include "filters/windows/wiener_filter_window.h"
#include "formats/windows/editor_file_commands.h"
#include "frame/startup.h"
#include "platform/accessible_names.h"

// The spectrum window that the editor's transforms draw through; it stays nullptr until it is
// assigned.
TForm37* Form37 = nullptr;

namespace {

using orv::MsgIcon;

// Appends an action, owned by the menu, with the given caption and object name.
QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The range is set before the position, so `position` is clamped into low..high.
QSlider* slider(const char* name, int low, int high, int position, int ticks, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(low, high);
    s->setValue(position);
    s->setTickInterval(ticks);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

QRadioButton* radio(const char* name, const QString& caption, QWidget* parent)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

// The folder where the .fft open and save dialogs start.
QString outputFolder() { return Form1->ProgramFolder + QStringLiteral("output/"); }

// Shows a write error with the file name in the platform's native separators.
void reportWriteFailure(const QString& name, const QString& why)
{
    orv::messageDlg(orv::writeFailureText(QDir::toNativeSeparators(name), why), MsgIcon::Error, orv::MsgOk);
}

} // namespace

// Used by both Open and Save. The directory is always the output folder; only the file name comes
// from `memory`.
orv::FileDialogRequest orv::spectrumFileRequest(FileDialogMemory& memory)
{
    FileDialogRequest r;
    r.directory = outputFolder();
    r.fileName = memory.FileName;
    r.filters = {formats::qtNameFilter(QStringLiteral("Frequency domain files (*.fft)"), {QStringLiteral("*.fft")})};
    r.defaultSuffix = QStringLiteral("fft");
    return r;
}

void orv::reportSpectrumFileRefusal(const QString& name, const QString& why)
{
    messageDlg(QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(name), why), MsgIcon::Error, MsgOk);
}

// The bitmap is 513 × 513 and black until the first spectrum is drawn; the view and the BMP export
// use its 512 × 512 corner.
TForm37::TForm37() : Form(37, QStringLiteral("FFT"), FormKind::Tool, QSize(708, 559))
{
    SpectrumBitmap = QImage(513, 513, QImage::Format_RGB32);
    SpectrumBitmap.fill(Qt::black);
    buildMenus();
    buildControls();
}

void TForm37::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    Open1 = addItem(file, "Open1", QStringLiteral("Open data..."));
    SaveFFT1 = addItem(file, "SaveFFT1", QStringLiteral("Save data..."));
    file->addSeparator();
    SavetoBMP1 = addItem(file, "SavetoBMP1", QStringLiteral("Save to BMP..."));

    Filters1 = menuBar()->addMenu(QStringLiteral("Filters"));
    Filters1->setObjectName(QStringLiteral("Filters1"));
    Lowbypass1 = addItem(Filters1, "Lowbypass1", QStringLiteral("Low pass"));
    Highbypass1 = addItem(Filters1, "Highbypass1", QStringLiteral("High pass"));
    Deconvolve1 = addItem(Filters1, "Deconvolve1", QStringLiteral("Wiener filter..."));
    QMenu* remove = Filters1->addMenu(QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("Remove1"));
    Offset2 = addItem(remove, "Offset2", QStringLiteral("Offset"));
    Re1 = addItem(remove, "Re1", QStringLiteral("Re()"));
    Im1 = addItem(remove, "Im1", QStringLiteral("Im()"));
    QMenu* add = Filters1->addMenu(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("Add1"));
    ConstantRe1 = addItem(add, "ConstantRe1", QStringLiteral("Constant Re()"));
    ConstantIm1 = addItem(add, "ConstantIm1", QStringLiteral("Constant Im()"));
    add->addSeparator();
    AdditivepinknoiseRe1 = addItem(add, "AdditivepinknoiseRe1", QStringLiteral("Pink noise Re()"));
    AdditivepinknoiseIm1 = addItem(add, "AdditivepinknoiseIm1", QStringLiteral("Pink noise Im()"));
    add->addSeparator();
    AddBlueNoiseRe = addItem(add, "AddBlueNoiseRe", QStringLiteral("Blue noise Re()"));
    AddBlueNoiseIm = addItem(add, "AddBlueNoiseIm", QStringLiteral("Blue noise Im()"));
    add->addSeparator();

    // Each action is paired with the member it runs. The member pointer is captured by value, so
    // the lambda does not depend on this local table after construction.
    const std::pair<QAction*, void (TForm37::*)()> items[] = {
        {Open1, &TForm37::Open1Click},
        {SaveFFT1, &TForm37::SaveFFT1Click},
        {SavetoBMP1, &TForm37::SavetoBMP1Click},
        {Lowbypass1, &TForm37::Lowbypass1Click},
        {Highbypass1, &TForm37::Highbypass1Click},
        {Deconvolve1, &TForm37::Deconvolve1Click},
        {Offset2, &TForm37::Offset2Click},
        {Re1, &TForm37::Re1Click},
        {Im1, &TForm37::Im1Click},
        {ConstantRe1, &TForm37::ConstantRe1Click},
        {ConstantIm1, &TForm37::ConstantIm1Click},
        {AdditivepinknoiseRe1, &TForm37::AdditivepinknoiseRe1Click},
        {AdditivepinknoiseIm1, &TForm37::AdditivepinknoiseIm1Click},
        {AddBlueNoiseRe, &TForm37::AddBlueNoiseReClick},
        {AddBlueNoiseIm, &TForm37::AddBlueNoiseImClick},
    };
    for (const auto& [action, handler] : items)
        onSignal(action, &QAction::triggered, [this, h = handler] { (this->*h)(); });

    ToolBar1 = addToolBar(QStringLiteral("Tools"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    orv::nameToolBarExtension(ToolBar1);
    // Tooltip and text are the same hint; the text shows as the caption until FormCreate loads an
    // icon.
    auto tool = [this](const char* name, const QString& hint) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setText(hint);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolButton1 = tool("ToolButton1", QStringLiteral("Pencil"));
    // The pencil has no click handler: the mouse handlers read its checked state.
    ToolButton1->setCheckable(true);
    ToolButton3 = tool("ToolButton3", QStringLiteral("Low pass"));
    ToolButton4 = tool("ToolButton4", QStringLiteral("High pass"));
    onSignal(ToolButton3, &QToolButton::clicked, [this] { ToolButton3Click(); });
    onSignal(ToolButton4, &QToolButton::clicked, [this] { ToolButton4Click(); });
}

void TForm37::buildControls()
{
    auto* row = new QWidget(body());
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(4, 0, 0, 0);
    bodyLayout()->addWidget(row);

    // The view keeps the address of the member SpectrumBitmap, so a redraw into the bitmap appears
    // after Image1->update().
    Image1 = new BitmapView(row);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(512, 512);
    Image1->setBitmap(&SpectrumBitmap);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    columns->addWidget(Image1, 0, Qt::AlignTop);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SavetoBMP2 = addItem(PopupMenu1, "SavetoBMP2", QStringLiteral("Save to BMP..."));

    auto* side = new QWidget(row);
    auto* panel = new QVBoxLayout(side);
    panel->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(side, 1, Qt::AlignTop);

    panel->addWidget(new QLabel(QStringLiteral("Brightness"), side));
    // Brightness runs 1..5000 and starts at 1; gamma runs 20..100 and starts at 20.
    TrackBar1 = slider("TrackBar1", 1, 5000, 1, 500, side);
    panel->addWidget(TrackBar1);
    panel->addWidget(new QLabel(QStringLiteral("Gamma"), side));
    TrackBar4 = slider("TrackBar4", 20, 100, 20, 10, side);
    panel->addWidget(TrackBar4);

    auto* palette = new QGroupBox(side);
    auto* paletteLayout = new QVBoxLayout(palette);
    RadioButton4 = radio("RadioButton4", QStringLiteral("Grayscale"), palette);
    RadioButton5 = radio("RadioButton5", QStringLiteral("Pseudo color"), palette);
    RadioButton4->setChecked(true);
    paletteLayout->addWidget(RadioButton4);
    paletteLayout->addWidget(RadioButton5);
    panel->addWidget(palette);

    auto* quantity = new QGroupBox(side);
    auto* quantityLayout = new QVBoxLayout(quantity);
    RadioButton1 = radio("RadioButton1", QStringLiteral("Re"), quantity);
    RadioButton2 = radio("RadioButton2", QStringLiteral("Im"), quantity);
    RadioButton3 = radio("RadioButton3", QStringLiteral("Re^2+Im^2"), quantity);
    RadioButton1->setChecked(true);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) quantityLayout->addWidget(r);
    panel->addWidget(quantity);

    GroupBox1 = new QGroupBox(QStringLiteral("Filters window"), side);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* window = new QVBoxLayout(GroupBox1);
    CheckBox1 = new QCheckBox(QStringLiteral("Frequency window disabled"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    window->addWidget(CheckBox1);
    // Adds a caption, a 0..255 slider and a label that shows its value. The slider and label are
    // returned through the reference parameters, which are TrackBar2/Label1 and TrackBar3/Label2.
    auto radius = [&](const char* caption, QSlider*& bar, const char* barName, int position, QLabel*& label,
                      const char* labelName) {
        window->addWidget(new QLabel(QString::fromLatin1(caption), GroupBox1));
        auto* line = new QHBoxLayout;
        bar = slider(barName, 0, 255, position, 10, GroupBox1);
        label = new QLabel(QString::number(position), GroupBox1);
        label->setObjectName(QLatin1String(labelName));
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        line->addWidget(bar);
        line->addWidget(label);
        window->addLayout(line);
    };
    // The band starts wide open: low radius 0, high radius 255.
    radius("Low. freq.", TrackBar2, "TrackBar2", 0, Label1, "Label1");
    radius("Hi. freq.", TrackBar3, "TrackBar3", 255, Label2, "Label2");
    panel->addWidget(GroupBox1);

    Button1 = new QPushButton(QStringLiteral("FFT"), side);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Inverse FFT"), side);
    Button2->setObjectName(QStringLiteral("Button2"));
    panel->addWidget(Button1);
    panel->addWidget(Button2);
    panel->addStretch(1);

    // Controls that wait for a spectrum (EnableSpectrumControls), and "FFT", which the editor's
    // channel mode enables.
    for (QWidget* w : std::initializer_list<QWidget*>{TrackBar1, TrackBar4, RadioButton1, RadioButton2, RadioButton3,
                                                       RadioButton4, RadioButton5, Button1, Button2, ToolButton1,
                                                       ToolButton3, ToolButton4})
        w->setEnabled(false);
    // Saving and the whole Filters menu also wait for a spectrum.
    for (QAction* a : {SaveFFT1, SavetoBMP1, SavetoBMP2}) a->setEnabled(false);
    Filters1->menuAction()->setEnabled(false);

    onSignal(TrackBar1, &QSlider::valueChanged, [this] { TrackBar1Change(); });
    onSignal(TrackBar4, &QSlider::valueChanged, [this] { TrackBar4Change(); });
    onSignal(TrackBar2, &QSlider::valueChanged, [this] { TrackBar2Change(); });
    onSignal(TrackBar3, &QSlider::valueChanged, [this] { TrackBar3Change(); });
    // The palette radios and the quantity radios sit in separate group boxes, so each pair or
    // triple is exclusive only within its box.
    const std::pair<QRadioButton*, void (TForm37::*)()> radios[] = {
        {RadioButton1, &TForm37::RadioButton1Click}, {RadioButton2, &TForm37::RadioButton2Click},
        {RadioButton3, &TForm37::RadioButton3Click}, {RadioButton4, &TForm37::RadioButton4Click},
        {RadioButton5, &TForm37::RadioButton5Click},
    };
    for (const auto& [button, handler] : radios)
        onSignal(button, &QRadioButton::toggled, [this, h = handler](bool on) {
            if (on) (this->*h)();
        });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(SavetoBMP2, &QAction::triggered, [this] { SavetoBMP2Click(); });
    // The context menu opens at the click, converted to screen coordinates.
    onSignal(Image1, &QWidget::customContextMenuRequested,
             [this](QPoint at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
    onSignal(Image1, &BitmapView::mousePressed,
             [this](Qt::MouseButton button, QPoint at) { Image1MouseDown(button, at.x(), at.y()); });
    onSignal(Image1, &BitmapView::mouseMoved,
             [this](Qt::MouseButtons buttons, QPoint at) { Image1MouseMove(buttons, at.x(), at.y()); });
    onSignal(Image1, &BitmapView::mouseReleased,
             [this](Qt::MouseButton button, QPoint at) { Image1MouseUp(button, at.x(), at.y()); });
}

// Icons are loaded from the program's img folder. A button switches to icon-only only when its
// icon loaded; otherwise its text caption stays.
void TForm37::FormCreate()
{
    startupTick();
    const QString img = Form1->ProgramFolder + QStringLiteral("img/");
    ToolButton1->setIcon(QIcon(img + QStringLiteral("pen2.ico")));
    ToolButton3->setIcon(QIcon(img + QStringLiteral("low.ico")));
    ToolButton4->setIcon(QIcon(img + QStringLiteral("high.ico")));
    for (QToolButton* b : {ToolButton1, ToolButton3, ToolButton4})
        if (!b->icon().isNull()) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// Closing only hides the window. The editor's spectrum is shrunk to 1 × 1 planes with size 0, so a
// later "Inverse FFT" or save has no earlier spectrum to use.
void TForm37::FormClose(CloseAction& action)
{
    Form11->SpectrumRe = TSpectrumPlane(1, 1);
    Form11->SpectrumIm = TSpectrumPlane(1, 1);
    Form11->SpectrumWidth = Form11->SpectrumHeight = 0;
    action = CloseAction::Hide;
}

// ---- Picture ---------------------------------------------------------------------------------------

void TForm37::EnableSpectrumControls()
{
    // Enabled here on the first drawn or opened spectrum. These controls are never disabled again
    // in this window.
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3, RadioButton4,
                                                       RadioButton5, TrackBar1, TrackBar4, ToolButton1,
                                                       ToolButton3, ToolButton4})
        w->setEnabled(true);
    // "Inverse FFT" writes the edited plane: the editor's colour mode keeps it off.
    Button2->setEnabled(Form11->ActiveChannel != "rgb");
    // The Filters menu and saving become available together with the picture controls.
    for (QAction* a : {SavetoBMP1, SavetoBMP2, SaveFFT1}) a->setEnabled(true);
    Filters1->menuAction()->setEnabled(true);
}

void TForm37::DrawSpectrum()
{
    // Without a spectrum the window is neither shown nor changed.
    if (!orv::hasSpectrum(Form11->SpectrumRe, Form11->SpectrumIm)) return;
    Show();
    EnableSpectrumControls();
    // The quantity radios map to modes 1 (Re), 2 (Im) and 3 (Re^2+Im^2). The mode is stored so
    // that SpectrumDisplayValue uses it until the next redraw.
    SpectrumDisplayMode = RadioButton1->isChecked() ? 1 : (RadioButton2->isChecked() ? 2 : 3);
    // The pseudo-colour tables live on the stack; look.pseudo points at them only for this call,
    // and only when "Pseudo color" is checked.
    const orv::PseudoColorTables pseudo{Form11->PseudoColorRed, Form11->PseudoColorGreen, Form11->PseudoColorBlue};
    orv::SpectrumLook look;
    look.mode = static_cast<orv::SpectrumDisplayMode>(SpectrumDisplayMode);
    look.brightness = TrackBar1->value();
    look.exponent = orv::spectrumExponent(TrackBar4->value(), TrackBar4->maximum());
    look.pseudo = RadioButton5->isChecked() ? &pseudo : nullptr;
    // drawSpectrumPicture's returned scale is kept in the editor.
    Form11->SpectrumScale = orv::drawSpectrumPicture(Form11->SpectrumRe, Form11->SpectrumIm, look, SpectrumBitmap);
    Image1->update();
}

// Uses the mode stored by the last DrawSpectrum, not the radio buttons' current state.
double TForm37::SpectrumDisplayValue(int u, int v) const
{
    return orv::spectrumDisplayValue(Form11->SpectrumRe, Form11->SpectrumIm,
                                     static_cast<orv::SpectrumDisplayMode>(SpectrumDisplayMode), u, v);
}

namespace {

// The entry of `part` (the editor's SpectrumRe or SpectrumIm) shown at picture pixel (x, y), or
// nullptr outside 0..511 or without a spectrum.
double* shownEntry(TSpectrumPlane& part, int x, int y)
{
    // Pixels outside 0..511 on either axis and an absent spectrum both give nullptr. The planes
    // are indexed column first, [x][y], through spectrumIndexAt.
    if (x < 0 || y < 0 || x >= orv::kSpectrumSide || y >= orv::kSpectrumSide) return nullptr;
    if (!orv::hasSpectrum(Form11->SpectrumRe, Form11->SpectrumIm)) return nullptr;
    return &part[orv::spectrumIndexAt(x)][orv::spectrumIndexAt(y)];
}

} // namespace

// Both parts are zeroed through the bounds-checked setters; there is no redraw here.
void TForm37::EraseSpectrumAt(int x, int y)
{
    SetSpectrumReAt(x, y, 0.0);
    SetSpectrumImAt(x, y, 0.0);
}

// Returns 0.0 outside the picture or without a spectrum, so a caller cannot tell that case from a
// stored zero.
double TForm37::GetSpectrumReAt(int x, int y) const
{
    const double* entry = shownEntry(Form11->SpectrumRe, x, y);
    return entry ? *entry : 0.0;
}

double TForm37::GetSpectrumImAt(int x, int y) const
{
    const double* entry = shownEntry(Form11->SpectrumIm, x, y);
    return entry ? *entry : 0.0;
}

// Writes are silently dropped outside the picture or without a spectrum.
void TForm37::SetSpectrumReAt(int x, int y, double value)
{
    if (double* entry = shownEntry(Form11->SpectrumRe, x, y)) *entry = value;
}

void TForm37::SetSpectrumImAt(int x, int y, double value)
{
    if (double* entry = shownEntry(Form11->SpectrumIm, x, y)) *entry = value;
}

// Each brightness, gamma, quantity or palette change redraws the whole picture from the planes.
void TForm37::TrackBar1Change() { DrawSpectrum(); }
void TForm37::TrackBar4Change() { DrawSpectrum(); }
void TForm37::RadioButton1Click() { DrawSpectrum(); }
void TForm37::RadioButton2Click() { DrawSpectrum(); }
void TForm37::RadioButton3Click() { DrawSpectrum(); }
void TForm37::RadioButton4Click() { DrawSpectrum(); }
void TForm37::RadioButton5Click() { DrawSpectrum(); }

// ---- Filters and edits ------------------------------------------------------------------------------

void TForm37::TrackBar2Change()
{
    // Keeps high ≥ low: for low 100 with high 80, high moves to 100. That setValue runs
    // TrackBar3Change, which finds no conflict and relabels.
    if (TrackBar3->value() < TrackBar2->value()) TrackBar3->setValue(TrackBar2->value());
    Label1->setText(QString::number(TrackBar2->value()));
    Label2->setText(QString::number(TrackBar3->value()));
}

void TForm37::TrackBar3Change()
{
    // The mirror rule: lowering high below low pulls low down to it, e.g. high 40 with low 60 sets
    // low to 40.
    if (TrackBar3->value() < TrackBar2->value()) TrackBar2->setValue(TrackBar3->value());
    Label1->setText(QString::number(TrackBar2->value()));
    Label2->setText(QString::number(TrackBar3->value()));
}

// Returns false, changing nothing, when there is no spectrum. Otherwise it edits both planes in
// place and redraws; callers use the result to decide whether to report.
template <class Edit>
bool TForm37::editSpectrum(Edit edit)
{
    if (!orv::hasSpectrum(Form11->SpectrumRe, Form11->SpectrumIm)) return false;
    edit(Form11->SpectrumRe, Form11->SpectrumIm);
    DrawSpectrum();
    return true;
}

// Applies `edit` to one editor plane chosen by member pointer; the planes passed to the lambda are
// ignored in favour of Form11->*part.
void TForm37::editPart(TSpectrumPlane EditorDocument::*part, void (*edit)(TSpectrumPlane&))
{
    editSpectrum([&](TSpectrumPlane&, TSpectrumPlane&) { edit(Form11->*part); });
}

void TForm37::Lowbypass1Click()
{
    // The radius is read when the item is clicked; the message appears only when a spectrum was
    // there to filter.
    const int radius = TrackBar2->value();
    if (editSpectrum([radius](TSpectrumPlane& re, TSpectrumPlane& im) { orv::lowPass(re, im, radius); }))
        orv::showMessage(QStringLiteral("Low pass filter applied"));
}

void TForm37::Highbypass1Click()
{
    const int radius = TrackBar3->value();
    if (editSpectrum([radius](TSpectrumPlane& re, TSpectrumPlane& im) { orv::highPass(re, im, radius); }))
        orv::showMessage(QStringLiteral("High pass filter applied"));
}

// These edits redraw but give no message.
void TForm37::Offset2Click() { editSpectrum(orv::removeOffset); }
void TForm37::Re1Click() { editPart(&EditorDocument::SpectrumRe, orv::clearPart); }
void TForm37::Im1Click() { editPart(&EditorDocument::SpectrumIm, orv::clearPart); }
void TForm37::ConstantRe1Click() { editPart(&EditorDocument::SpectrumRe, orv::setPartConstant); }
void TForm37::ConstantIm1Click() { editPart(&EditorDocument::SpectrumIm, orv::setPartConstant); }
void TForm37::AdditivepinknoiseRe1Click() { editPart(&EditorDocument::SpectrumRe, orv::addPinkNoise); }
void TForm37::AdditivepinknoiseIm1Click() { editPart(&EditorDocument::SpectrumIm, orv::addPinkNoise); }
void TForm37::AddBlueNoiseReClick() { editPart(&EditorDocument::SpectrumRe, orv::addBlueNoise); }
void TForm37::AddBlueNoiseImClick() { editPart(&EditorDocument::SpectrumIm, orv::addBlueNoise); }

// A left press with the pencil on erases around (x, y) in picture coordinates. The picture is not
// redrawn until the button is released.
void TForm37::Image1MouseDown(Qt::MouseButton button, int x, int y)
{
    if (ToolButton1->isChecked() && button == Qt::LeftButton)
        orv::eraseAround(Form11->SpectrumRe, Form11->SpectrumIm, x, y);
}

void TForm37::Image1MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    // Dragging with the left button keeps erasing; redraws wait for the release.
    if (ToolButton1->isChecked() && (buttons & Qt::LeftButton))
        orv::eraseAround(Form11->SpectrumRe, Form11->SpectrumIm, x, y);
}

void TForm37::Image1MouseUp(Qt::MouseButton, int, int)
{
    // Any release while the pencil is on redraws the picture once, showing all the erasing done
    // during the drag.
    if (ToolButton1->isChecked()) DrawSpectrum();
}

// ---- Transforms --------------------------------------------------------------------------------------

void TForm37::Button1Click() { Form11->FFT1Click(); }

void TForm37::Button2Click()
{
    TForm11& editor = *Form11;
    // Without a spectrum, or in colour mode, the editor is left unchanged.
    if (!orv::hasSpectrum(editor.SpectrumRe, editor.SpectrumIm)) return;
    // The colour planes would keep their size while the document took the spectrum's.
    if (editor.ActiveChannel == "rgb") return;
    // The result takes the spectrum's size, which can differ from the current image after a file
    // was opened.
    const std::int32_t w = editor.SpectrumWidth;
    const std::int32_t h = editor.SpectrumHeight;
    auto gauge = editor.toneGauge();
    gauge.reset();
    TImagePlane image;
    // When the inverse transform fails, the edited plane and the document size stay as they were.
    if (!orv::inverseTransform(editor.SpectrumRe, editor.SpectrumIm, w, h, image, gauge)) return;
    editor.LayerPlane = std::move(image);
    // The image takes the spectrum's size; masks and sizes follow only when it changes.
    if (w != editor.ImageWidth || h != editor.ImageHeight) orv::documentResized(editor, w, h, false);
    editor.drawimage();
}

// ---- Files -------------------------------------------------------------------------------------------

void TForm37::SaveFFT1Click()
{
    const TForm11& editor = *Form11;
    // Without a spectrum no dialog opens.
    if (!orv::hasSpectrum(editor.SpectrumRe, editor.SpectrumIm)) return;
    orv::FileDialogRequest request = orv::spectrumFileRequest(SaveDialog1);
    const std::optional<QString> chosen = orv::ui().saveFileName(request);
    if (!chosen) return;
    // A name without an extension gets ".fft".
    const QString name = orv::formats::withDefaultExtension(*chosen, QStringLiteral(".fft"));
    // The name is remembered before the overwrite question, so declining still keeps it for the
    // next dialog.
    SaveDialog1.FileName = name;
    if (!orv::mayOverwrite(name)) return;
    // The planes are written together with the spectrum's width and height, which Open1Click reads
    // back.
    const orv::FileResult written =
        orv::writeSpectrumFile(name, editor.SpectrumWidth, editor.SpectrumHeight, editor.SpectrumRe, editor.SpectrumIm);
    if (!written) reportWriteFailure(name, written.error);
}

void TForm37::Open1Click()
{
    // Open uses its own memory, OpenDialog1, but the same output folder and filter as Save.
    orv::FileDialogRequest request = orv::spectrumFileRequest(OpenDialog1);
    const std::optional<QString> name = orv::openFileName(request);
    if (!name) return;
    OpenDialog1.FileName = *name;
    // The file's size is checked on reading. A refused file leaves the current spectrum untouched,
    // but its name is still remembered.
    orv::SpectrumFileContents file = orv::readSpectrumFile(*name, orv::SpectrumFileSize::Checked);
    if (!file.error.isEmpty()) {
        orv::reportSpectrumFileRefusal(*name, file.error);
        return;
    }
    TForm11& editor = *Form11;
    // The editor's planes and size are replaced as a set. DrawSpectrum then shows the window and
    // renders the new spectrum.
    editor.SpectrumRe = std::move(file.re);
    editor.SpectrumIm = std::move(file.im);
    editor.SpectrumWidth = file.width;
    editor.SpectrumHeight = file.height;
    EnableSpectrumControls();
    DrawSpectrum();
}

void TForm37::SavetoBMP1Click()
{
    // Unlike the .fft dialogs, the BMP dialog remembers its folder as well as the name, and the
    // folder follows the last chosen file.
    orv::FileDialogRequest request;
    request.directory = SaveDialog2.InitialDir;
    request.fileName = SaveDialog2.FileName;
    request.filters = {orv::formats::qtNameFilter(QStringLiteral("Bitmap (*.bmp)"), {QStringLiteral("*.bmp")})};
    request.defaultSuffix = QStringLiteral("bmp");
    const std::optional<QString> chosen = orv::ui().saveFileName(request);
    if (!chosen) return;
    const QString name = orv::formats::withDefaultExtension(*chosen, QStringLiteral(".bmp"));
    SaveDialog2.FileName = name;
    SaveDialog2.InitialDir = QFileInfo(name).absolutePath();
    if (!orv::mayOverwrite(name)) return;
    // The picture as the window shows it: 512 × 512.
    const QImage picture = SpectrumBitmap.copy(0, 0, orv::kSpectrumSide, orv::kSpectrumSide);
    // The bitmap is written through a QSaveFile. A failed save reports the device's error string,
    // and the existing file is kept.
    const orv::FileResult written = orv::writeFileAtomically(name, [&](QSaveFile& out) {
        return picture.save(&out, "BMP") ? orv::FileResult::success() : orv::FileResult::failure(out.errorString());
    });
    if (!written) reportWriteFailure(name, written.error);
}

void TForm37::Deconvolve1Click()
{
    // The Wiener filter window's progress bar is set back to 0 before the window opens.
    Form47->Gauge1->setValue(0);
    Form47->Show();
}
