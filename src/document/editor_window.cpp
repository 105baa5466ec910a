/*
 * Builds the Editor window's menus, toolbar, views, info labels and progress bar in its
 * constructor, stores each in a public member and gives each an object name that other code can
 * look up. The constructor then calls the build helpers, createFileMenu and createToneCommands,
 * and calls arrangeEditorLayout last, after every control above exists. FormCreate runs later and
 * ends with LinkColors, after the creation defaults are set.
 */
#include "document/editor_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include "document/bitmap_view.h"
#include "frame/startup.h"

// Stays null until something assigns it; the constructor below does not set it.
TForm11* Form11 = nullptr;

TForm11::TForm11() : Form(11, QStringLiteral("Editor"), FormKind::TopLevel, QSize(1081, 889))
{
    setMinimumSize(800, 600);

    // The object name and the Image3 member both refer to this menu; the header notes that it
    // stays disabled until the first redraw.
    QMenu* image = menuBar()->addMenu(QStringLiteral("Image"));
    image->setObjectName(QStringLiteral("Image3"));
    Image3 = image;
    Freerotate1 = makeAction(image, "Freerotate1", QStringLiteral("Free rotation..."));
    Dividebyflat1 = makeAction(image, "Dividebyflat1", QStringLiteral("Divide by flat frame..."));
    Removeoverburns1 = makeAction(image, "Removeoverburns1", QStringLiteral("Remove overexposures..."));
    Removedarkframe1 = makeAction(image, "Removedarkframe1", QStringLiteral("Remove dark frame..."));
    Filters1 = makeAction(image, "Filters1", QStringLiteral("Layer filters"));
    MixWith1 = makeAction(image, "MixWith1", QStringLiteral("Mix with image..."));
    // A submenu rather than an action, so the four palette items open from "Image" > "Palette".
    Palette1 = image->addMenu(QStringLiteral("Palette"));
    Palette1->setObjectName(QStringLiteral("Palette1"));
    Grayscale1 = makeAction(Palette1, "Grayscale1", QStringLiteral("Grayscale"));
    BiColor1 = makeAction(Palette1, "BiColor1", QStringLiteral("Bicolor"));
    Mapstyle1 = makeAction(Palette1, "Mapstyle1", QStringLiteral("Pseudo color"));
    Isoluminance1 = makeAction(Palette1, "Isoluminance1", QStringLiteral("Iso-luminance"));
    Addlogo1 = makeAction(image, "Addlogo1", QStringLiteral("Add logo..."));
    Effects1 = makeAction(image, "Effects1", QStringLiteral("Effects"));
    RGBfilters1 = makeAction(image, "RGBfilters1", QStringLiteral("Filters"));
    Scattergram1 = makeAction(image, "Scattergram1", QStringLiteral("Scattergram..."));

    QToolBar* tools = addToolBar(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton7 = makeToolButton("ToolButton7", QStringLiteral("Add frame"));
    ToolButton12 = makeToolButton("ToolButton12", QStringLiteral("Add text"));
    ToolButton19 = makeToolButton("ToolButton19", QStringLiteral("Less brightness"));
    ToolButton20 = makeToolButton("ToolButton20", QStringLiteral("More brightness"));
    ToolButton21 = makeToolButton("ToolButton21", QStringLiteral("Gamma (-)"));
    ToolButton22 = makeToolButton("ToolButton22", QStringLiteral("Gamma(+)"));
    ToolButton24 = makeToolButton("ToolButton24", QStringLiteral("Binning 2x2"));
    ToolButton25 = makeToolButton("ToolButton25", QStringLiteral("Binning 3x3"));
    ToolButton27 = makeToolButton("ToolButton27", QStringLiteral("Remove gradient"));
    ToolButton29 = makeToolButton("ToolButton29", QStringLiteral("Mean softening"));
    ToolButton30 = makeToolButton("ToolButton30", QStringLiteral("Laplace sharpening"));
    ToolButton31 = makeToolButton("ToolButton31", QStringLiteral("Smart sharpening"));
    ToolButton32 = makeToolButton("ToolButton32", QStringLiteral("Histogram optimization"));
    // The order of this list sets the left-to-right order of the buttons on the toolbar.
    for (QToolButton* b : {ToolButton7, ToolButton12, ToolButton19, ToolButton20, ToolButton21,
                           ToolButton22, ToolButton24, ToolButton25, ToolButton27, ToolButton29,
                           ToolButton30, ToolButton31, ToolButton32})
        tools->addWidget(b);
    // Checked by default, so every committing redraw takes an undo snapshot until the user clears
    // it.
    CheckBox2 = new QCheckBox(QStringLiteral("undo"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);
    tools->addWidget(CheckBox2);
    // Receives the same toolbar, after the checkbox has been added to it.
    createUndoControls(tools);

    Image1 = addControl<BitmapView>("Image1");
    Image1->setMinimumSize(320, 240);
    Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Image2 = addControl<BitmapView>("Image2");
    // The fixed 225×169 size matches the overview size the header gives.
    Image2->setFixedSize(225, 169);
    TrackBar1 = addControl<ZoomBar>("TrackBar1");
    // The value 10 stands for 1:1 zoom within the range 1..40.
    TrackBar1->setRange(1, 40);
    TrackBar1->setValue(10);
    ComboBox1 = addControl<QComboBox>("ComboBox1");
    // The "General info" band of the Info page.
    auto* generalInfo = addControl<QGroupBox>("GeneralInfo", QStringLiteral("General info"));
    auto* infoRows = new QFormLayout(generalInfo);
    // The lambda captures generalInfo and infoRows by reference, so it may only be called while
    // this constructor runs. Each label shows "-" until refreshInfo writes it.
    auto infoLabel = [&](const char* name, const char* caption) {
        auto* label = new QLabel(QStringLiteral("-"), generalInfo);
        label->setObjectName(QString::fromLatin1(name));
        infoRows->addRow(QString::fromLatin1(caption), label);
        return label;
    };
    Label1 = infoLabel("Label1", "Width:");
    Label2 = infoLabel("Label2", "Height:");
    Label3 = infoLabel("Label3", "Data quantity:");
    Label4 = infoLabel("Label4", "BMP size:");
    ListBox1 = addControl<QListWidget>("ListBox1");
    ListBox2 = addControl<QListWidget>("ListBox2");
    Gauge1 = addControl<QProgressBar>("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);

    buildChannelControls();
    buildDisplayControls();
    buildViewportControls();
    buildSelectionControls();
    createFileMenu();
    createToneCommands();
    arrangeEditorLayout();
}

// The object name has to match the control names in the icon-place table so that the menu item
// gets its icon.
QAction* TForm11::makeAction(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The hint becomes both the tooltip and the text, so a button whose icon file is missing still
// shows a caption.
QToolButton* TForm11::makeToolButton(const char* name, const QString& hint)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(hint);
    return b;
}

// LinkColors comes after resetToCreationDefaults, so the off-screen bitmaps are created after the
// defaults are set.
void TForm11::FormCreate()
{
    startupTick();
    resetToCreationDefaults();
    LinkColors();
}

