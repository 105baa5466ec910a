// Where the editor's controls sit: the view on the left above the bottom panel (the "Viewport"
// page), the right-hand panel with its pages (Info, Utilities), the zoom and preview bands and
// the mouse-tool pages, divided from the view by Splitter1.

#include <QCheckBox>
#include <QEvent>
#include <QTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"

namespace {

// Adds an empty page to `tabs` under `caption` and returns it for the caller to fill; the object
// name is what name lookups, such as attachIcons', use to reach the page and give its tab an icon.
QWidget* page(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, caption);
    return w;
}

// A captioned group box named for lookup by name; it gets no layout here, so the caller must set
// one before adding controls.
QGroupBox* band(const char* name, const QString& caption, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// A labelled row of controls.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets, const QString& label = {})
{
    // Zero margins let the row sit inside a band's layout without a second inset; an empty label
    // adds no QLabel, so the widgets start at the left edge.
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    if (!label.isEmpty()) l->addWidget(new QLabel(label, w));
    for (QWidget* x : widgets) l->addWidget(x);
    return w;
}

} // namespace

// Builds the whole client area: a horizontal Splitter1 with the view side on the left and a
// scrolling panel on the right, placed into body(). The controls it places (Image1, the spin
// edits, track bars, list boxes, Gauge1) must already exist; GeneralInfo, GroupBoxMask and
// ToolBar2 are only placed when found. PageControl1 is created here, so buildBrowserPage adds its
// Browser tab only when it runs afterwards.
void TForm11::arrangeEditorLayout()
{
    QWidget* root = body();
    auto* splitter = new QSplitter(Qt::Horizontal, root);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    // Marks the view as resized, so the next FormPaint relinks the bitmaps rather than only
    // repainting.
    connect(splitter, &QSplitter::splitterMoved, this, [this] { ViewResized = true; });

    // Left: the view, the bottom panel with the "Viewport" page, the gauge.
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 hands all spare height to the view; the bottom pages and the gauge keep their
    // natural height.
    leftLayout->addWidget(Image1, 1);
    auto* bottom = new QTabWidget(left);
    bottom->setObjectName(QStringLiteral("PageControl2"));
    QWidget* viewportPage = page(bottom, "TabSheet20", QStringLiteral("Viewport"));
    auto* viewportGrid = new QGridLayout(viewportPage);
    viewportGrid->addWidget(row(viewportPage, {SpinEdit2}, QStringLiteral("Shift X")), 0, 0);
    viewportGrid->addWidget(row(viewportPage, {SpinEdit3}, QStringLiteral("Shift Y")), 1, 0);
    QGroupBox* minAdu = band("GroupBoxMinADU", QStringLiteral("min. ADU"), viewportPage);
    auto* minLayout = new QHBoxLayout(minAdu);
    minLayout->addWidget(SpinEdit9);
    minLayout->addWidget(TrackBar3, 1);
    QGroupBox* maxAdu = band("GroupBoxMaxADU", QStringLiteral("max. ADU"), viewportPage);
    auto* maxLayout = new QHBoxLayout(maxAdu);
    maxLayout->addWidget(SpinEdit10);
    maxLayout->addWidget(TrackBar5, 1);
    viewportGrid->addWidget(minAdu, 0, 1);
    viewportGrid->addWidget(maxAdu, 1, 1);
    viewportGrid->addWidget(CheckBox9, 0, 2);
    viewportGrid->addWidget(Button5, 1, 2);
    viewportGrid->setColumnStretch(1, 1);
    QWidget* shortcutsPage = page(bottom, "TabSheet21", QStringLiteral("Shortcuts"));
    auto* shortcutsLayout = new QHBoxLayout(shortcutsPage);
    // addWidget reparents the existing toolbar into this page; without a ToolBar2 the page holds
    // only the stretch.
    if (auto* shortcuts = findChild<QToolBar*>(QStringLiteral("ToolBar2"))) shortcutsLayout->addWidget(shortcuts);
    shortcutsLayout->addStretch(1);
    leftLayout->addWidget(bottom);
    leftLayout->addWidget(Gauge1);

    // Right: pages, zoom band, preview band, mouse tools; scrolls when the window is low.
    auto* scroll = new QScrollArea(splitter);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    // With a resizable widget and no horizontal bar, the panel takes the scroll area's width and
    // only ever scrolls vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* right = new QWidget(scroll);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(2, 2, 2, 2);

    auto* pages = new QTabWidget(right);
    pages->setObjectName(QStringLiteral("PageControl1"));
    QWidget* info = page(pages, "TabSheet1", QStringLiteral("Info"));
    auto* infoLayout = new QVBoxLayout(info);
    if (auto* general = findChild<QGroupBox*>(QStringLiteral("GeneralInfo"))) infoLayout->addWidget(general);
    infoLayout->addWidget(ListBox1, 1);
    QWidget* utilities = page(pages, "TabSheet2", QStringLiteral("Utilities"));
    auto* utilitiesLayout = new QVBoxLayout(utilities);
    QGroupBox* layers = band("GroupBoxLayers", QStringLiteral("Layers"), utilities);
    (new QVBoxLayout(layers))->addWidget(ListBox2);
    utilitiesLayout->addWidget(layers, 1);
    QGroupBox* background = band("GroupBoxBackground", QStringLiteral("Background"), utilities);
    (new QVBoxLayout(background))->addWidget(ComboBox1);
    utilitiesLayout->addWidget(background);
    rightLayout->addWidget(pages, 1);

    QGroupBox* zoom = band("GroupBoxZoom", QStringLiteral("Zoom"), right);
    auto* zoomLayout = new QVBoxLayout(zoom);
    zoomLayout->addWidget(row(zoom, {Button2, Button3, Button4, Button7}));
    zoomLayout->addWidget(TrackBar1);
    zoomLayout->addWidget(row(zoom, {vqGauge1, CheckBox3}));
    rightLayout->addWidget(zoom);

    QGroupBox* preview = band("GroupBoxPreview", QStringLiteral("Preview"), right);
    auto* previewGrid = new QGridLayout(preview);
    previewGrid->addWidget(row(preview, {Label14, Button6}), 0, 0, 1, 2);
    previewGrid->addWidget(Image2, 1, 0);
    previewGrid->addWidget(UpDown1, 1, 1);
    previewGrid->addWidget(UpDown2, 2, 0);
    Button6->setFixedWidth(24);
    rightLayout->addWidget(preview);

    rightLayout->addWidget(PageControl4);
    if (auto* mask = findChild<QGroupBox*>(QStringLiteral("GroupBoxMask"))) rightLayout->addWidget(mask);
    scroll->setWidget(right);
    scroll->setMinimumWidth(280);

    // The off-screen bitmaps follow the size of the view.
    Image1->installEventFilter(this);

    splitter->addWidget(left);
    splitter->addWidget(scroll);
    // Window resizes go to the view side; the panel keeps its width unless Splitter1 is dragged.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    bodyLayout()->addWidget(splitter);
}

// Only resizes of Image1 are acted on; every event, that one included, is still handed to
// Form::eventFilter, whose answer decides whether it goes on.
bool TForm11::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::Resize) FormResize();
    return Form::eventFilter(watched, event);
}

// Sets the flag and queues at most one paint. A zero-delay single shot runs once control is back
// in the event loop, so five resizes during one layout pass give one FormPaint; paintQueued_ is
// cleared just before it runs, so a later resize can queue again.
void TForm11::FormResize()
{
    ViewResized = true;
    // Painting comes after the layout has settled; one deferred paint serves a burst of resizes.
    if (!paintQueued_) {
        paintQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            paintQueued_ = false;
            orv::guarded([this] { FormPaint(); });
        });
    }
}

// An unchanged size only asks the two views to repaint from their current bitmaps. After a resize
// the bitmaps are relinked to the new size, the flag and CommitOnDraw are cleared, and the image
// is drawn again.
void TForm11::FormPaint()
{
    if (!ViewResized) {
        Image1->update();
        Image2->update();
        return;
    }
    LinkColors();
    ViewResized = false;
    CommitOnDraw = false;
    drawimage();
}
