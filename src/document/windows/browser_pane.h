// The editor's "Browser" page: a folder box with a drop-down folder tree, linked to a file list
// through which a file opens in the editor with one action, the box "show only known file
// formats", and a thumbnail view of a folder.
//
// The file list shows every entry of its folder (hidden and system files too) and a parent row
// " .."; folders are always listed, files only when a pattern of the mask matches their
// name (case does not matter). It offers opening and refreshing only. Thumbnails are decoded on
// worker threads, reduced while decoding where the format allows it and never allowed more than
// a fixed amount of memory; a file that cannot be drawn shows a placeholder tile.
#pragma once

#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "document/browser_page.h"

class QCheckBox;
class QFileSystemModel;
class QFrame;
class QListView;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QModelIndex;
class QPushButton;
class QThreadPool;
class QTreeView;

namespace orv {

// ---- Thumbnails ----

// The endings the thumbnail view admits: GIF, CUR, PCX, ANI, JPG, JPEG, BMP, ICO, EMF, WMF, in any
// case.
bool thumbnailAdmits(const QString& fileName);
// Admitted endings the program does not draw as thumbnails (PCX, ANI, EMF, WMF): a placeholder.
bool thumbnailPlaceholderOnly(const QString& fileName);
// The most memory one thumbnail's decoder may take for its picture.
inline constexpr qint64 kThumbnailDecodeBytes = qint64(256) << 20;
// The side of a thumbnail and the gap between thumbnails, in pixels.
inline constexpr int kThumbnailSide = 100;
inline constexpr int kThumbnailGap = 4;
// The picture of `path` reduced to fit into `box`, its aspect kept (never enlarged); null when the
// file cannot be read or decoded, is of a placeholder kind, or would need more than
// kThumbnailDecodeBytes to decode. JPEG files whose scan data are cut short count as undecodable.
// Safe on any thread.
QImage decodeThumbnail(const QString& path, QSize box);

// ---- The list's entries ----

enum class BrowserItemKind {
    None,    // no entry
    Parent,  // the parent-folder row " .."
    Folder,
    File,    // a regular file (or a link to one)
    Other,   // anything else (a pipe, a device, a broken link): opening it does nothing
};

// The folder box: a read-only box showing the chosen folder's path, whose drop-down is a folder
// tree 240 pixels high. A click on a folder of the tree chooses it.
class FolderBox final : public QComboBox {
    Q_OBJECT
public:
    explicit FolderBox(QWidget* parent = nullptr);
    QString path() const { return path_; }
    // Shows `folder` (no signal).
    void setPath(const QString& folder);
    void showPopup() override;
    void hidePopup() override;
    QTreeView* tree() const { return tree_; }
    // Chooses `folder` as a click in the tree does (the list then moves the box to it).
    void choose(const QString& folder);

signals:
    void pathChosen(const QString& folder);

private:
    QString path_;
    QFrame* popup_ = nullptr;
    QTreeView* tree_ = nullptr;
    QFileSystemModel* folders_ = nullptr;
};

class BrowserPane final : public QWidget, public BrowserPage {
    Q_OBJECT
public:
    // Starts at the file-system root "/", with "show only known file formats" checked and the
    // list showing every file until the editor sets the mask.
    explicit BrowserPane(QWidget* parent = nullptr);
    ~BrowserPane() override;

    // The folder box.
    FolderBox* KwDirTreeCombo281 = nullptr;
    // The file list.
    QListView* KwFilelistView281 = nullptr;
    // "show only known file formats" (checked), "Show thumbnails", the hidden "show thumbnails".
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* DsFancyButton1 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    // The thumbnail view.
    QListWidget* JvThumbView1 = nullptr;
    // The file list's pop-up menu: "Open" and "Refresh".
    QMenu* listMenu = nullptr;

    // The file list's folder (a clean absolute path, "/" for the root).
    QString listFolder() const { return listFolder_; }
    // Makes `folder` the list's folder and moves the folder box to it; false (nothing changes)
    // when it is not an existing folder.
    bool setListFolder(const QString& folder);
    // The kind of the list's entry at `index` and the path it stands for.
    BrowserItemKind itemKind(const QModelIndex& index) const;
    QString itemPath(const QModelIndex& index) const;
    // The list's entry named `name` ("..", a folder or a file name) in the folder shown; invalid
    // while the folder is still being read or when there is none.
    QModelIndex itemNamed(const QString& name) const;
    // The names the list shows now, in its order (" .." for the parent row).
    QStringList shownNames() const;
    // True once the list's folder has been read.
    bool listLoaded() const { return listLoaded_; }

    // Opens the list's current entry under the hourglass: " .." goes one folder up, a folder is
    // entered, a file is handed on (fileChosen); nothing without a current entry or for other
    // kinds.
    void OpenBrowserItem();
    // Reads the list's folder again.
    void refreshList();

    // The thumbnails of the folder shown, row by row: path and whether it shows a placeholder.
    int thumbnailCount() const;
    QString thumbnailPath(int row) const;
    bool thumbnailIsPlaceholder(int row) const;
    // True while thumbnails are still being listed or decoded.
    bool thumbnailsPending() const { return pendingThumbnails_ > 0 || listingThumbnails_; }

    // BrowserPage.
    QString selectedFolder() const override;
    QString thumbnailFolder() const override { return thumbnailFolder_; }
    void setThumbnailFolder(const QString& folder) override;
    QString chosenThumbnail() const override { return chosenThumbnail_; }
    bool knownFormatsOnly() const override;
    QString fileMask() const override { return mask_; }
    void setFileMask(const QString& mask) override;

signals:
    // The list's folder changed (also when the folder box chose one).
    void listFolderChanged(const QString& folder);
    // The folder box's path changed.
    void pathChanged();
    // A file of the list is to be opened.
    void fileChosen(const QString& path);
    // A thumbnail was double-clicked (chosenThumbnail is its file).
    void thumbnailChosen();
    // The list's folder has been read.
    void listLoadedChanged();
    // Every thumbnail of the folder shown has arrived.
    void thumbnailsLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeFileModel();
    void showListFolder(const QString& folder);
    void fillThumbnails(std::uint64_t generation, const QStringList& files);
    void placeThumbnail(std::uint64_t generation, int row, const QImage& picture);
    void finishThumbnail();
    QIcon placeholderIcon(const QString& fileName);

    QFileSystemModel* files_ = nullptr;
    QString listFolder_;
    bool listLoaded_ = false;
    // The folders the list's model has read (it reads a folder once and then follows changes).
    QSet<QString> readFolders_;
    QHash<QString, QIcon> placeholders_;
    QString mask_;
    QString thumbnailFolder_;
    QString chosenThumbnail_;
    QThreadPool* pool_ = nullptr;
    std::uint64_t generation_ = 0;
    int pendingThumbnails_ = 0;
    bool listingThumbnails_ = false;
};

} // namespace orv
