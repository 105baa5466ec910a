/*
 * Keeps the list of image files used by the batch commands, together with the walk that loads
 * them. The File menu appends chosen files. The pop-up menu removes the selected rows or clears
 * the list. The Action menu shows Form92 or Form91, which read the rows through listedFiles and
 * drive Gauge1 and Gauge2 while they work. walkBatchList loads the files in order, one file ahead
 * on another thread. It fixes the size from the first picture that loads and hands each picture of
 * that size to the caller.
 */
#include "scripting/windows/batch_window.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>

#include <future>

#include "formats/windows/editor_file_commands.h"
#include "formats/windows/second_image.h"
#include "frame/startup.h"
#include "scripting/windows/menu_item.h"
#include "scripting/windows/add_images_window.h"
#include "scripting/windows/animated_gif_window.h"

TForm63* Form63 = nullptr;

namespace {

QProgressBar* gauge(QWidget* parent, const char* name)
{
    auto* g = new QProgressBar(parent);
    g->setObjectName(QLatin1String(name));
    // Each gauge runs from 0 to 100 and starts empty.
    g->setRange(0, 100);
    g->setValue(0);
    return g;
}

} // namespace

TForm63::TForm63() : Form(63, QStringLiteral("Batch"), FormKind::Tool, QSize(420, 300))
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    Open1 = orv::addMenuItem(file, "Open1", "Open...");
    QMenu* action = menuBar()->addMenu(QStringLiteral("Action"));
    action->setObjectName(QStringLiteral("Action1"));
    Addimages1 = orv::addMenuItem(action, "Addimages1", "Add images....");
    Alignimages1 = orv::addMenuItem(action, "Alignimages1", "Align images...");
    // Hidden, and no signal is connected to it here.
    Alignimages1->setVisible(false);
    ExporttoanimatedGIF1 = orv::addMenuItem(action, "ExporttoanimatedGIF1", "Export to animated GIF...");

    ListBox1 = addControl<QListWidget>("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Removeitem1 = orv::addMenuItem(PopupMenu1, "Removeitem1", "Remove item");
    // The shortcut is added to ListBox1 with a widget-with-children context, so Del removes rows
    // only while the list or one of its children has focus.
    Removeitem1->setShortcut(QKeySequence(Qt::Key_Delete));
    Removeitem1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ListBox1->addAction(Removeitem1);
    Clearlist1 = orv::addMenuItem(PopupMenu1, "Clearlist1", "Clear list");

    Gauge1 = gauge(body(), "Gauge1");
    Gauge2 = gauge(body(), "Gauge2");
    bodyLayout()->addWidget(Gauge1);
    bodyLayout()->addWidget(Gauge2);

    onSignal(ListBox1, &QWidget::customContextMenuRequested,
             [this](const QPoint& p) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(p)); });
    onSignal(Open1, &QAction::triggered, [this] { Open1Click(); });
    onSignal(Addimages1, &QAction::triggered, [this] { Addimages1Click(); });
    onSignal(ExporttoanimatedGIF1, &QAction::triggered, [this] { ExporttoanimatedGIF1Click(); });
    onSignal(Removeitem1, &QAction::triggered, [this] { Removeitem1Click(); });
    onSignal(Clearlist1, &QAction::triggered, [this] { Clearlist1Click(); });
}

void TForm63::FormCreate() { startupTick(); }

void TForm63::Open1Click()
{
    using orv::formats::qtNameFilter;
    // Both cases of each ending, for file dialogs that match names case-sensitively.
    const QStringList bitmaps{QStringLiteral("*.bmp"), QStringLiteral("*.BMP")};
    const QStringList jpegs{QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.jpeg"),
                            QStringLiteral("*.JPEG")};
    orv::FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.directory = OpenDialog1.InitialDir;
    request.allowMultiple = true;
    request.filters << qtNameFilter(QStringLiteral("All known formats (*.bmp, *.jpg)"), bitmaps + jpegs)
                    << qtNameFilter(QStringLiteral(" Bitmap (*.bmp)"), bitmaps)
                    << qtNameFilter(QStringLiteral("JPEG (*.jpg) "), jpegs);
    request.filterIndex = OpenDialog1.FilterIndex;
    const std::optional<QStringList> chosen = orv::ui().openFileNames(request);
    // A cancelled dialog or an empty choice leaves the list unchanged.
    if (!chosen || chosen->isEmpty()) return;
    // Only the last chosen file is remembered. request.filterIndex, as left by the dialog call, is
    // then stored back so the chosen filter carries over to the next Open.
    orv::formats::remember(OpenDialog1, chosen->last());
    OpenDialog1.FilterIndex = request.filterIndex;
    // Names are not checked against the list, so the same file can appear in several rows and is
    // then read once per row.
    ListBox1->addItems(*chosen);
}

void TForm63::Removeitem1Click()
{
    // From the last row up, so the rows still to remove keep their numbers.
    for (int row = ListBox1->count() - 1; row >= 0; --row)
        if (ListBox1->item(row)->isSelected()) delete ListBox1->takeItem(row);
}

void TForm63::Clearlist1Click() { ListBox1->clear(); }

void TForm63::Addimages1Click() { Form92->Show(); }

void TForm63::ExporttoanimatedGIF1Click() { Form91->Show(); }

QStringList TForm63::listedFiles() const
{
    QStringList files;
    files.reserve(ListBox1->count());
    for (int row = 0; row < ListBox1->count(); ++row) files << ListBox1->item(row)->text();
    return files;
}

namespace orv {

void warnEmptyBatchList()
{
    messageDlg(QStringLiteral("No files in the list! Add files and try again!"), MsgIcon::Warning, MsgOk);
}

BatchWalk walkBatchList(const QStringList& files, const std::function<bool(int, const QImage&)>& use,
                        const std::function<void(int, bool)>& afterRow)
{
    using formats::SecondImage;
    using formats::SecondImageKind;
    // A row that is not a bitmap or JPEG file by its name is never read.
    auto load = [&files](int row) {
        const QString& name = files[row];
        // name is captured by value so the background task holds its own copy of the path.
        return std::async(std::launch::async, [name] {
            // A file of unknown kind gets a default SecondImage; its null picture makes the row
            // count as unused below.
            return formats::secondImageKind(name) == SecondImageKind::None ? SecondImage{}
                                                                          : formats::loadBmpOrJpeg(name);
        });
    };
    BatchWalk walk;
    // With an empty list no task starts, the loop never runs, and the result is 0 × 0 with used 0.
    std::future<SecondImage> next = files.isEmpty() ? std::future<SecondImage>() : load(0);
    for (int row = 0; row < files.size(); ++row) {
        const SecondImage loaded = next.get();
        // A failed read returns at once; afterRow is not called for that row and no further load
        // is started.
        if (!loaded.ok()) {
            walk.error = loaded.error;
            return walk;
        }
        // Decoding the next file overlaps with the use of this one.
        if (row + 1 < files.size()) next = load(row + 1);
        const QImage& picture = loaded.picture;
        // The size comes from the first picture that is not null. For example, with 640×480,
        // 800×600, 640×480, rows 0 and 2 are used and row 1 is skipped.
        if (!picture.isNull() && walk.width == 0) {
            walk.width = picture.width();
            walk.height = picture.height();
        }
        const bool used = !picture.isNull() && picture.width() == walk.width && picture.height() == walk.height;
        if (used) ++walk.used;
        // use is called only for used rows. afterRow runs for every row reached, including the row
        // where use returned false, before the break.
        const bool goOn = !used || use(row, picture);
        afterRow(row, used);
        if (!goOn) break;
    }
    // A file still being read when the walk ends is waited for by its future.
    return walk;
}

} // namespace orv
