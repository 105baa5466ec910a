/*
 * Builds the browser pane: a folder box whose popup is a folder tree, a file list over a
 * file-system model filtered by a mask, and a thumbnail grid filled by decoding in the background.
 * Choosing a folder in the box, opening a parent or folder entry, and refreshing all lead to
 * showListFolder, which points the list at the folder and reports the change; directoryLoaded
 * marks when the list's folder has been read. Thumbnails come in two stages on a small thread
 * pool: one task lists the admitted files, then one decode task per file posts its picture back to
 * the GUI thread. A generation counter, raised by every setThumbnailFolder, makes late results for
 * an earlier folder be dropped. A pending count emits thumbnailsLoaded once every decode of the
 * current folder has reported.
 */
#include "document/windows/browser_pane.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QThreadPool>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "core/file_io.h"
#include "formats/jpeg_codec.h"
#include "platform/ui.h"
#include "platform/wait_cursor.h"

namespace orv {

namespace {

// Height of the folder popup in pixels; its width is the box's width, but at least 240.
constexpr int kFolderTreeHeight = 240;
// Item data roles of the thumbnail grid: the file's full path, read back on double-click and by
// thumbnailPath, and whether the tile shows a placeholder instead of a decoded picture.
constexpr int kPathRole = Qt::UserRole;
constexpr int kPlaceholderRole = Qt::UserRole + 1;

// Lower-case endings only: callers compare them with the lower-cased suffix, so both "PHOTO.JPG"
// and "photo.jpg" are admitted.
const QStringList& thumbnailEndings()
{
    static const QStringList endings = {"gif", "cur", "pcx", "ani", "jpg", "jpeg", "bmp", "ico", "emf", "wmf"};
    return endings;
}

QString ending(const QString& fileName) { return QFileInfo(fileName).suffix().toLower(); }

// Gives an absolute path with "." and ".." segments removed, so different spellings of one folder
// compare equal in listFolder_ and readFolders_.
QString cleanFolder(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

// The name of a file-system model's entry as the folder holds it ("..", not its caption).
QString entryName(const QModelIndex& index)
{
    // FileNameRole bypasses BrowserFileModel's display override, so the parent entry still reads
    // "..".
    return index.data(QFileSystemModel::FileNameRole).toString();
}

// The list's model: the parent-folder entry reads " ..".
class BrowserFileModel final : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text of column 0 changes. FileNameRole and every other role keep "..",
        // and itemKind relies on that.
        if (role == Qt::DisplayRole && index.column() == 0 && entryName(index) == QLatin1String(".."))
            return QStringLiteral(" ..");
        return QFileSystemModel::data(index, role);
    }
};

// Reads the picture of a file through the platform's decoders, reduced to `box` while reading
// where the decoder can.
QImage readReduced(const QString& path, QSize box)
{
    QFile file;
    // A file that cannot be opened yields a null image, which placeThumbnail turns into a
    // placeholder tile.
    if (!openForReading(file, path).ok) return {};
    QImageReader reader(&file);
    const QByteArray format = reader.format();
    if ((format == "ico" || format == "cur") && reader.imageCount() > 1) {
        // An icon or cursor file: its largest picture.
        int best = 0;
        // It starts at −1, so even a first picture of 0×0 becomes the choice. The strict > keeps
        // the earliest picture among those of equal area.
        qint64 bestArea = -1;
        for (int i = 0; i < reader.imageCount(); ++i) {
            // If a jump fails, the scan stops and the largest picture found so far is kept.
            if (!reader.jumpToImage(i)) break;
            const QSize s = reader.size();
            if (qint64(s.width()) * s.height() > bestArea) {
                bestArea = qint64(s.width()) * s.height();
                best = i;
            }
        }
        reader.jumpToImage(best);
    }
    const QSize full = reader.size();
    // The size comes from the file's header: it decides before anything is allocated.
    if (!full.isValid() || full.isEmpty() || qint64(full.width()) * full.height() * 4 > kThumbnailDecodeBytes)
        return {};
    // Only pictures larger than the box on some axis are reduced. For example, 2000×10 in a
    // 100×100 box scales to 100×0, and expandedTo makes that 100×1, which is a size the reader can
    // produce.
    if (full.width() > box.width() || full.height() > box.height())
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture;
    // A failed decode yields a null image, just like an oversized or headerless file.
    if (!reader.read(&picture)) return {};
    return picture;
}

} // namespace

// Decides whether the thumbnail grid lists a file at all, going by its lower-cased ending.
bool thumbnailAdmits(const QString& fileName) { return thumbnailEndings().contains(ending(fileName)); }

bool thumbnailPlaceholderOnly(const QString& fileName)
{
    // These endings are listed in the grid but never decoded; they always get a placeholder tile.
    static const QStringList endings = {"pcx", "ani", "emf", "wmf"};
    return endings.contains(ending(fileName));
}

QImage decodeThumbnail(const QString& path, QSize box)
{
    // An empty box or a placeholder-only ending returns a null image without opening the file.
    if (box.isEmpty() || thumbnailPlaceholderOnly(path)) return {};
    QImage picture;
    const QString e = ending(path);
    if (e == QLatin1String("jpg") || e == QLatin1String("jpeg") || e == QLatin1String("jpe")) {
        // The program's own JPEG decoder: it reduces while decoding and refuses scan data that end
        // early, where the platform's decoder would fill the rest with grey.
        const std::optional<QByteArray> bytes = readWholeFile(path, nullptr, kThumbnailDecodeBytes);
        // Missing bytes and a refused decode both give a null image, so the tile becomes a
        // placeholder.
        if (!bytes) return {};
        PictureResult result = decodeJpegPreview(*bytes, box, kThumbnailDecodeBytes);
        if (!result.ok()) return {};
        picture = std::move(result.picture);
    } else {
        picture = readReduced(path, box);
    }
    // Whatever either path returns is brought inside the box here, keeping its aspect ratio. A
    // picture already inside the box, or a null one, passes unchanged and is never enlarged.
    if (picture.width() > box.width() || picture.height() > box.height())
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

// ---- FolderBox ----

FolderBox::FolderBox(QWidget* parent) : QComboBox(parent)
{
    // The combo holds a single item whose text is the folder. showPopup replaces the usual list
    // with the tree.
    setEditable(false);
    addItem(QString());
    // As a Qt::Popup window, the frame closes when the user clicks outside it.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(0, 0, 0, 0);
    folders_ = new QFileSystemModel(popup_);
    // Only folders and drives appear; the "." and ".." entries are left out.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    folders_->setReadOnly(true);
    // Rooting the model at the file-system root lets the tree reach any folder; each branch is
    // read when it is opened.
    folders_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(popup_);
    tree_->setObjectName(QStringLiteral("folderTree"));
    tree_->setModel(folders_);
    // Only the name column stays visible.
    for (int column = 1; column < folders_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tree_);
    // A click on a folder chooses it; a click on the branch mark only opens or closes the branch.
    connect(tree_, &QTreeView::clicked, this, guardedSlot([this](const QModelIndex& index) {
                // The popup closes before pathChosen is emitted. The box's own text changes only
                // when a receiver calls setPath, as showListFolder does.
                hidePopup();
                choose(folders_->filePath(index));
            }));
}

void FolderBox::setPath(const QString& folder)
{
    // No signal is emitted here, so setting the path from code does not loop back through
    // pathChosen.
    path_ = folder;
    setItemText(0, QDir::toNativeSeparators(folder));
    setToolTip(itemText(0));
}

void FolderBox::choose(const QString& folder) { emit pathChosen(folder); }

void FolderBox::showPopup()
{
    // A path the model cannot resolve gives an invalid index, and then the tree keeps its previous
    // selection.
    const QModelIndex current = folders_->index(path_);
    if (current.isValid()) {
        tree_->setCurrentIndex(current);
        tree_->scrollTo(current);  // opens the branches above it
    }
    popup_->resize(std::max(width(), 240), kFolderTreeHeight);
    // The popup sits directly below the box, in global coordinates because it is a top-level
    // window.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    // The tree gets the focus so the keyboard can move through the folders at once.
    tree_->setFocus();
}

void FolderBox::hidePopup()
{
    popup_->hide();
    // Hides the frame and also lets QComboBox clear its own popup state.
    QComboBox::hidePopup();
}

// ---- BrowserPane ----

BrowserPane::BrowserPane(QWidget* parent) : QWidget(parent)
{
    pool_ = new QThreadPool(this);
    // Half the ideal thread count, clamped to 1..4: 12 gives 6 and so 4, while 1 gives 0 and so 1.
    pool_->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("browserSplitter"));
    auto* top = new QWidget(splitter);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    KwDirTreeCombo281 = new FolderBox(top);
    KwDirTreeCombo281->setObjectName(QStringLiteral("KwDirTreeCombo281"));
    topLayout->addWidget(KwDirTreeCombo281);
    KwFilelistView281 = new QListView(top);
    KwFilelistView281->setObjectName(QStringLiteral("KwFilelistView281"));
    KwFilelistView281->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KwFilelistView281->setSelectionMode(QAbstractItemView::SingleSelection);
    KwFilelistView281->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees the list's key events; eventFilter uses this to take Ctrl+O.
    KwFilelistView281->installEventFilter(this);
    topLayout->addWidget(KwFilelistView281, 1);

    auto* bottom = new QWidget(splitter);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* options = new QGroupBox(bottom);
    options->setObjectName(QStringLiteral("browserOptions"));
    auto* optionsLayout = new QVBoxLayout(options);
    CheckBox1 = new QCheckBox(QStringLiteral("show only known file formats"), options);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // knownFormatsOnly reports this box, which starts checked. The pane itself does not read it
    // anywhere else.
    CheckBox1->setChecked(true);
    optionsLayout->addWidget(CheckBox1);
    DsFancyButton1 = new QPushButton(QStringLiteral("Show thumbnails"), options);
    DsFancyButton1->setObjectName(QStringLiteral("DsFancyButton1"));
    optionsLayout->addWidget(DsFancyButton1);
    CheckBox4 = new QCheckBox(QStringLiteral("show thumbnails"), options);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox4->setVisible(false);
    optionsLayout->addWidget(CheckBox4);
    bottomLayout->addWidget(options);
    auto* header = new QLabel(QStringLiteral("Thumbnails"), bottom);
    header->setObjectName(QStringLiteral("thumbnailsHeader"));
    bottomLayout->addWidget(header);
    JvThumbView1 = new QListWidget(bottom);
    JvThumbView1->setObjectName(QStringLiteral("JvThumbView1"));
    JvThumbView1->setViewMode(QListView::IconMode);
    JvThumbView1->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    JvThumbView1->setSpacing(kThumbnailGap);
    // Each grid cell is the square side plus a gap on both sides, with room for two lines of file
    // name below the icon.
    JvThumbView1->setGridSize(QSize(kThumbnailSide + 2 * kThumbnailGap,
                                    kThumbnailSide + 2 * kThumbnailGap + 2 * fontMetrics().height()));
    JvThumbView1->setMovement(QListView::Static);
    JvThumbView1->setResizeMode(QListView::Adjust);
    JvThumbView1->setFlow(QListView::LeftToRight);
    JvThumbView1->setWrapping(true);
    JvThumbView1->setUniformItemSizes(true);
    JvThumbView1->setWordWrap(true);
    JvThumbView1->setTextElideMode(Qt::ElideMiddle);
    JvThumbView1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    JvThumbView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bottomLayout->addWidget(JvThumbView1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    listMenu = new QMenu(this);
    listMenu->setObjectName(QStringLiteral("browserListMenu"));
    QAction* open = listMenu->addAction(QStringLiteral("Open"));
    open->setObjectName(QStringLiteral("browserOpen"));
    QAction* refresh = listMenu->addAction(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("browserRefresh"));
    connect(open, &QAction::triggered, this, guardedSlot([this] { OpenBrowserItem(); }));
    connect(refresh, &QAction::triggered, this, guardedSlot([this] { refreshList(); }));
    connect(KwFilelistView281, &QListView::customContextMenuRequested, this,
            [this](QPoint at) { listMenu->popup(KwFilelistView281->viewport()->mapToGlobal(at)); });
    connect(KwFilelistView281, &QListView::doubleClicked, this, guardedSlot([this] { OpenBrowserItem(); }));
    connect(KwDirTreeCombo281, &FolderBox::pathChosen, this, guardedSlot([this](const QString& folder) { setListFolder(folder); }));
    connect(JvThumbView1, &QListWidget::itemDoubleClicked, this, guardedSlot([this](QListWidgetItem* item) {
                // The path is stored before the signal is emitted, so a receiver can read
                // chosenThumbnail_.
                chosenThumbnail_ = item->data(kPathRole).toString();
                emit thumbnailChosen();
            }));

    // The model must exist before showListFolder, which calls files_->setRootPath. The list starts
    // at the file-system root.
    makeFileModel();
    showListFolder(QDir::rootPath());
}

BrowserPane::~BrowserPane()
{
    // No decode may report to a pane that is gone.
    pool_->clear();
    // Blocks until tasks that are already running have finished.
    pool_->waitForDone();
}

void BrowserPane::makeFileModel()
{
    // The old model stays alive until the list has the new one, and deleteLater frees it only
    // after the current events have been handled.
    QFileSystemModel* old = files_;
    files_ = new BrowserFileModel(this);
    files_->setObjectName(QStringLiteral("browserFiles"));
    // Folders always, files through the mask; hidden and system entries too, and the parent entry.
    files_->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDot);
    files_->setNameFilterDisables(false);
    files_->setReadOnly(true);
    // directoryLoaded can arrive for any folder the model reads, and each one is remembered in
    // cleaned form. listLoadedChanged fires at most once per folder switch, when the current
    // folder arrives.
    connect(files_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        const QString folder = cleanFolder(path);
        readFolders_.insert(folder);
        if (folder == listFolder_ && !listLoaded_) {
            listLoaded_ = true;
            emit listLoadedChanged();
        }
    });
    // The new model has read nothing yet, so the set of read folders starts empty.
    readFolders_.clear();
    KwFilelistView281->setModel(files_);
    if (old) old->deleteLater();
    // The stored mask is applied again, to the new model.
    setFileMask(mask_);
}

void BrowserPane::showListFolder(const QString& folder)
{
    listFolder_ = folder;
    // A folder this model has already read counts as loaded at once; otherwise the flag waits for
    // directoryLoaded.
    listLoaded_ = readFolders_.contains(folder);
    KwFilelistView281->setRootIndex(files_->setRootPath(folder));
    // This is compared before setPath, so pathChanged fires only when the box's folder really
    // changes; listFolderChanged fires every time.
    const bool moved = KwDirTreeCombo281->path() != folder;
    KwDirTreeCombo281->setPath(folder);
    emit listFolderChanged(folder);
    if (moved) emit pathChanged();
    if (listLoaded_) emit listLoadedChanged();
}

bool BrowserPane::setListFolder(const QString& folder)
{
    // An empty or non-folder path returns false and changes nothing. The same folder after
    // cleaning returns true without emitting any signal.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    const QString clean = cleanFolder(folder);
    if (clean != listFolder_) showListFolder(clean);
    return true;
}

void BrowserPane::refreshList()
{
    // A fresh model reads the folder anew.
    makeFileModel();
    // listFolder_ is unchanged, but readFolders_ is now empty, so the list counts as unloaded
    // until the new model reports the folder.
    showListFolder(listFolder_);
}

BrowserItemKind BrowserPane::itemKind(const QModelIndex& index) const
{
    // Indexes from another model, such as one that a refresh replaced, count as None.
    if (!index.isValid() || index.model() != files_) return BrowserItemKind::None;
    if (entryName(index) == QLatin1String("..")) return BrowserItemKind::Parent;
    const QFileInfo info = files_->fileInfo(index);
    if (info.isDir()) return BrowserItemKind::Folder;
    if (info.isFile()) return BrowserItemKind::File;
    return BrowserItemKind::Other;
}

QString BrowserPane::itemPath(const QModelIndex& index) const
{
    switch (itemKind(index)) {
    case BrowserItemKind::None: return {};
    case BrowserItemKind::Parent: {
        QDir up(listFolder_);
        // The parent path comes from listFolder_, not from the entry: "/home/a" gives "/home". At
        // a root, where cdUp fails, the folder itself is returned.
        return up.cdUp() ? cleanFolder(up.absolutePath()) : listFolder_;
    }
    case BrowserItemKind::Folder: return cleanFolder(files_->filePath(index));
    // Files and other entries come back exactly as the model gives them, without cleaning.
    default: return files_->filePath(index);
    }
}

QModelIndex BrowserPane::itemNamed(const QString& name) const
{
    const QModelIndex root = KwFilelistView281->rootIndex();
    // Only the rows loaded so far under the list's root are searched, so before directoryLoaded a
    // name can be missing. The match uses the raw name, so ".." finds the parent entry.
    for (int row = 0; row < files_->rowCount(root); ++row) {
        const QModelIndex index = files_->index(row, 0, root);
        if (entryName(index) == name) return index;
    }
    return {};
}

QStringList BrowserPane::shownNames() const
{
    QStringList names;
    const QModelIndex root = KwFilelistView281->rootIndex();
    // The display text is collected, so the parent entry appears as " ..".
    for (int row = 0; row < files_->rowCount(root); ++row) names << files_->index(row, 0, root).data().toString();
    return names;
}

void BrowserPane::OpenBrowserItem()
{
    const QModelIndexList selected = KwFilelistView281->selectionModel()->selectedIndexes();
    // Selection is single, so the first selected index is the only one; with no selection, nothing
    // happens.
    const QModelIndex index = selected.isEmpty() ? QModelIndex() : selected.first();
    const BrowserItemKind kind = itemKind(index);
    if (kind == BrowserItemKind::None) return;
    const WaitCursor wait;
    switch (kind) {
    case BrowserItemKind::Parent:
    // A parent or folder entry changes the list. A file emits fileChosen, and any other entry is
    // ignored.
    case BrowserItemKind::Folder: setListFolder(itemPath(index)); break;
    case BrowserItemKind::File: emit fileChosen(itemPath(index)); break;
    default: break;
    }
}

bool BrowserPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == KwFilelistView281 && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored, but any other extra modifier, such as Shift, means the key
        // does not match.
        if (key->key() == Qt::Key_O && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // Ctrl+O belongs to the list while it has the focus, not to "File" > "Open...".
            if (event->type() == QEvent::ShortcutOverride) event->accept();
            else guarded([this] { OpenBrowserItem(); });
            // Both events are consumed. The accepted ShortcutOverride keeps the shortcut from
            // firing, so the key then arrives as a KeyPress, and that KeyPress opens the item.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// This returns the box's path, which follows the list only after showListFolder has called
// setPath.
QString BrowserPane::selectedFolder() const { return KwDirTreeCombo281->path(); }

bool BrowserPane::knownFormatsOnly() const { return CheckBox1->isChecked(); }

void BrowserPane::setFileMask(const QString& mask)
{
    mask_ = mask;
    QStringList patterns;
    // The mask is split at ';', skipping empty parts, and each pattern is trimmed: "*.png; *.jpg;"
    // gives "*.png" and "*.jpg".
    for (const QString& p : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) patterns << p.trimmed();
    // "*.*" stands for every file, also those without a full stop in their name.
    if (patterns.contains(QStringLiteral("*.*")) || patterns.contains(QStringLiteral("*"))) patterns.clear();
    // An empty list means no name filter, so every file is shown.
    files_->setNameFilters(patterns);
}

// ---- Thumbnails ----

int BrowserPane::thumbnailCount() const { return JvThumbView1->count(); }

QString BrowserPane::thumbnailPath(int row) const
{
    const QListWidgetItem* item = JvThumbView1->item(row);
    return item ? item->data(kPathRole).toString() : QString();
}

bool BrowserPane::thumbnailIsPlaceholder(int row) const
{
    const QListWidgetItem* item = JvThumbView1->item(row);
    return item && item->data(kPlaceholderRole).toBool();
}

void BrowserPane::setThumbnailFolder(const QString& folder)
{
    thumbnailFolder_ = folder;
    // Raised before any task starts; every listing and decode task carries this value and is
    // checked against it.
    const std::uint64_t generation = ++generation_;
    // Decodes still queued for the previous folder are dropped; those running are ignored.
    pool_->clear();
    JvThumbView1->clear();
    pendingThumbnails_ = 0;
    // Stays true until fillThumbnails runs for this generation.
    listingThumbnails_ = true;
    pool_->start([this, generation, folder] {
        QStringList files;
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries)
            if (thumbnailAdmits(entry.fileName())) files << entry.absoluteFilePath();
        // The list is copied into a queued call, so fillThumbnails runs on the pane's thread.
        QMetaObject::invokeMethod(this, [this, generation, files] { fillThumbnails(generation, files); }, Qt::QueuedConnection);
    });
}

void BrowserPane::fillThumbnails(std::uint64_t generation, const QStringList& files)
{
    // A listing from an earlier folder is dropped.
    if (generation != generation_) return;
    listingThumbnails_ = false;
    const QSize box(kThumbnailSide, kThumbnailSide);
    // Items are appended in this order to a grid cleared at the start, so row is also the item's
    // row in the grid. placeThumbnail finds the item by it.
    for (int row = 0; row < files.size(); ++row) {
        const QString path = files[row];
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), JvThumbView1);
        item->setData(kPathRole, path);
        item->setToolTip(path);
        if (thumbnailPlaceholderOnly(path)) {
            item->setIcon(placeholderIcon(path));
            item->setData(kPlaceholderRole, true);
            continue;
        }
        // Counts only real decodes. Their results arrive through queued calls, so none can lower
        // the count while this loop runs.
        ++pendingThumbnails_;
        pool_->start([this, generation, row, path, box] {
            const QImage picture = decodeThumbnail(path, box);
            QMetaObject::invokeMethod(this, [this, generation, row, picture] { placeThumbnail(generation, row, picture); },
                                      Qt::QueuedConnection);
        });
    }
    // If no file needs decoding (an empty folder, or placeholders only), no placeThumbnail will
    // come, so the signal is emitted here.
    if (pendingThumbnails_ == 0) emit thumbnailsLoaded();
}

void BrowserPane::placeThumbnail(std::uint64_t generation, int row, const QImage& picture)
{
    if (generation != generation_) return;
    if (QListWidgetItem* item = JvThumbView1->item(row)) {
        // A null picture, from an unreadable, oversized or undecodable file, becomes a placeholder
        // tile.
        if (picture.isNull()) {
            item->setIcon(placeholderIcon(item->data(kPathRole).toString()));
            item->setData(kPlaceholderRole, true);
        } else {
            item->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
    }
    // The decode is counted as finished even when its row no longer exists.
    finishThumbnail();
}

void BrowserPane::finishThumbnail()
{
    // The > 0 guard keeps extra calls from going below zero or emitting the signal a second time.
    if (pendingThumbnails_ > 0 && --pendingThumbnails_ == 0) emit thumbnailsLoaded();
}

QIcon BrowserPane::placeholderIcon(const QString& fileName)
{
    // A plain tile with the file's ending, one per ending.
    const QString label = ending(fileName).toUpper();
    // Icons are cached by upper-case ending, so "a.Pcx" and "b.PCX" share one tile.
    auto it = placeholders_.constFind(label);
    if (it != placeholders_.constEnd()) return *it;
    QPixmap tile(kThumbnailSide, kThumbnailSide);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 150, 150), 2));
    painter.setBrush(QColor(232, 232, 232));
    painter.drawRoundedRect(QRectF(8, 8, kThumbnailSide - 16, kThumbnailSide - 16), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(110, 110, 110));
    // A file without an ending shows "?".
    painter.drawText(tile.rect(), Qt::AlignCenter, label.isEmpty() ? QStringLiteral("?") : label);
    painter.end();
    // insert returns an iterator to the stored icon, which is returned as a copy.
    return *placeholders_.insert(label, QIcon(tile));
}

} // namespace orv
