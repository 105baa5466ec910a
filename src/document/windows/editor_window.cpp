/*
 * Builds the editor window's widgets and leaves their wiring to the topic builders. The
 * constructor first creates the shared controls: the two toolbars, the mode-dependent tool
 * buttons, the view and overview, the zoom bar, the Info labels, the lists and the progress gauge.
 * It then runs the build steps in a fixed order, because later steps look up controls that earlier
 * ones made. makeAction and makeToolButton set each control's object name, so lookups by name
 * (menuItem, findChild) can reach it.
 */
#include "document/windows/editor_window.h"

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

#include "document/windows/bitmap_view.h"

// The global handle that other windows use to reach the editor and its document fields; it is null
// until assigned.
TForm11* Form11 = nullptr;

TForm11::TForm11() : Form(11, QStringLiteral("Editor"), FormKind::TopLevel, QSize(1081, 889))
{
    setMinimumSize(800, 600);

    // The toolbar of window toggles and the "Shortcuts" bar; the menu table fills both.
    QToolBar* tools = addToolBar(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    auto* shortcuts = new QToolBar(QStringLiteral("Shortcuts"), this);
    shortcuts->setObjectName(QStringLiteral("ToolBar2"));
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
    // Checked at start, so every committing redraw takes an undo snapshot until the user clears
    // it.
    CheckBox2 = new QCheckBox(QStringLiteral("undo"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);

    Image1 = addControl<BitmapView>("Image1");
    Image1->setMinimumSize(320, 240);
    Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Image2 = addControl<BitmapView>("Image2");
    Image2->setFixedSize(225, 169);
    TrackBar1 = addControl<ZoomBar>("TrackBar1");
    // Position 10 is 1:1, and the zoom starts there.
    TrackBar1->setRange(1, 40);
    TrackBar1->setValue(10);
    ComboBox1 = addControl<QComboBox>("ComboBox1");
    // The "General info" band of the Info page.
    auto* generalInfo = addControl<QGroupBox>("GeneralInfo", QStringLiteral("General info"));
    auto* infoRows = new QFormLayout(generalInfo);
    // Each label shows "-" until refreshInfo writes the image's figures.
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

    // buildShellControls looks up "Copy1", "Paste1", "Edit1" and "Recentfiles1" by name, so it
    // must run after buildEditorMenus creates them. arrangeEditorLayout places controls, so it
    // must come after every control exists.
    buildChannelControls();
    createUndoControls();
    buildResamplingControls();
    buildShortcutControls();
    buildEditorMenus();
    buildShellControls();
    buildDisplayControls();
    buildViewportControls();
    buildSelectionControls();
    buildLayersPanel();
    arrangeEditorLayout();
    buildBrowserPage();
}

QAction* TForm11::makeAction(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    // The object name is what menuItem and findChild match against.
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QToolButton* TForm11::makeToolButton(const char* name, const QString& hint)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // The hint serves as both the tooltip and the button's text.
    b->setToolTip(hint);
    b->setText(hint);
    return b;
}

