// The editor's creation: the start values of the document, the image plug-in libraries, the
// icon lists and retouch cursors, the Layers rows; and the "Browser" page through which a file
// opens with one action.

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "acquisition/windows/camera_control_window.h"
#include "document/editor_icons.h"
#include "document/windows/browser_pane.h"
#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "frame/string_table_window.h"
#include "platform/image_plugin_host.h"
#include "platform/ui.h"

namespace {

// The Layers list's rows: the composite and the three planes of four colour spaces.
constexpr int kLayersRows = 16;

} // namespace

void TForm11::FormCreate()
{
    // Files that could not be read; the creation goes on without them and says so once.
    QStringList missing;
    const QString folder = Form1 ? Form1->ProgramFolder : QString();

    // 1. Splash tick.
    startupTick();
    // 2. The file list's mask follows "show only known file formats".
    CheckBox1Click();
    // 3. Zoom 1:1.
    TrackBar1->setValue(10);
    ViewResized = false;
    // 4. Image plug-in libraries: only the "plugins" folder beside the executable is scanned,
    // never a data folder (loading a library runs its code).
    orv::startImagePlugins();
    // 5.
    StrokeActive = false;
    LastZoom = 1.0;
    OverviewMode = 0;
    DrawEnabled = true;
    // 6.
    ImageList1 = orv::loadIconList(folder, 1, missing);
    // 7. The off-screen bitmaps of the view and the overview.
    LinkColors();
    // 8.
    GrayscaleView = true;
    RedLoaded = false;
    GreenLoaded = false;
    BlueLoaded = false;
    LuminanceLoaded = false;
    // 9.
    ImageList2 = orv::loadIconList(folder, 2, missing);
    ImageList3 = orv::loadIconList(folder, 3, missing);
    ImageList4 = orv::loadIconList(folder, 4, missing);
    attachIcons();
    // 10.
    ColorSpace = "N/A";
    // 11. The Layers rows from the string table (every redraw rewrites them later).
    ListBox2->clear();
    for (int row = 0; row < kLayersRows; ++row) ListBox2->addItem(TranslationStrings(row));
    // 12. The binning-method list shows its first item ("Mean"), the colour-retouch method list
    // its first ("Reddish").
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);
    // 13. The retouch cursors 20..23.
    orv::loadRetouchCursors(folder, missing);
    // 14. The brush colour strip and the brush colour's text.
    redrawGradientPalette();
    recalcBrushColor1();

    if (!missing.isEmpty())
        orv::messageDlg(QStringLiteral("These picture files of the program are missing or cannot be read:\n") +
                            missing.join(QLatin1Char('\n')),
                        orv::MsgIcon::Error, orv::MsgOk);
}

void TForm11::attachIcons()
{
    const QList<QIcon>* lists[] = {nullptr, &ImageList1, &ImageList2, &ImageList3, &ImageList4};
    for (const orv::IconPlace& place : orv::editorIconPlaces()) {
        const QIcon icon = lists[place.list]->value(place.index);
        const QString name = QString::fromLatin1(place.control);
        // A toolbar button first: the toolbar's action that holds it carries the same name.
        if (auto* button = findChild<QToolButton*>(name)) {
            button->setIcon(icon);
        } else if (auto* action = findChild<QAction*>(name)) {
            action->setIcon(icon);
        } else if (auto* page = findChild<QWidget*>(name)) {
            // A page of a page control: its tab shows the icon.
            for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                    if (const int at = tabs->indexOf(page); at >= 0) tabs->setTabIcon(at, icon);
                    break;
                }
        }
    }
    for (int row = 0; row < ListBox2->count(); ++row) ListBox2->item(row)->setIcon(ImageList4.value(row));
}

void TForm11::buildBrowserPage()
{
    browserPane = new orv::BrowserPane(this);
    browserPane->setObjectName(QStringLiteral("browserPane"));
    if (auto* pages = findChild<QTabWidget*>(QStringLiteral("PageControl1"))) {
        auto* page = new QWidget(pages);
        page->setObjectName(QStringLiteral("BrowserPage"));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(browserPane);
        pages->addTab(page, QStringLiteral("Browser"));
    }
    setBrowserPage(nullptr);
    onSignal(browserPane->CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    onSignal(browserPane->CheckBox4, &QCheckBox::toggled, [this] { CheckBox4Click(); });
    onSignal(browserPane->DsFancyButton1, &QPushButton::clicked, [this] { DsFancyButton1Click(); });
    onSignal(browserPane, &orv::BrowserPane::pathChanged, [this] { KwDirTreeCombo281PathChange(); });
    onSignal(browserPane, &orv::BrowserPane::fileChosen, [this](const QString& name) { openBrowserFile(name); });
    onSignal(browserPane, &orv::BrowserPane::thumbnailChosen, [this] { JvThumbView1DblClick(); });
    onSignal(browserPane, &orv::BrowserPane::listFolderChanged, [this](const QString& f) { FileListFolder = f; });
    // Each Layers row shows its icon, also when a redraw builds the rows anew.
    connect(ListBox2->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row)
            if (QListWidgetItem* item = ListBox2->item(row)) item->setIcon(ImageList4.value(row));
    });
}

void TForm11::setBrowserPage(orv::BrowserPage* page)
{
    if (page) browserPage_ = page;
    else if (browserPane) browserPage_ = browserPane;
    else browserPage_ = &browserValues_;
}

void TForm11::KwDirTreeCombo281PathChange()
{
    if (!browserPane || !browserPane->CheckBox4->isChecked()) return;
    const QString folder = browserPage().selectedFolder();
    if (browserPage().thumbnailFolder() != folder) browserPage().setThumbnailFolder(folder);
}

void TForm11::CheckBox4Click() { KwDirTreeCombo281PathChange(); }

void TForm11::setFileListFolder(const QString& folder)
{
    FileListFolder = folder;
    // A folder that no longer exists leaves the list where it is.
    if (browserPane) browserPane->setListFolder(folder);
}
