// What the editor's shell asks of the "Browser" page (the folder box, the file list, the thumbnail
// view and the box "show only known file formats"). The page's widgets answer through a
// BrowserPage installed with TForm11::setBrowserPage; until one is installed, plain values stand
// in for the widgets.
#pragma once

#include <QString>

namespace orv {

// The file list's name mask while "show only known file formats" is checked.
QString knownFormatMask();
// The mask while it is not: every file.
QString allFilesMask();

class BrowserPage {
public:
    virtual ~BrowserPage() = default;
    // The folder selected in the folder box.
    virtual QString selectedFolder() const = 0;
    // The folder whose thumbnails the thumbnail view shows.
    virtual QString thumbnailFolder() const = 0;
    virtual void setThumbnailFolder(const QString& folder) = 0;
    // The file of the thumbnail that was double-clicked last (empty for none).
    virtual QString chosenThumbnail() const = 0;
    // "show only known file formats".
    virtual bool knownFormatsOnly() const = 0;
    // The file list's name mask: patterns separated by ';'.
    virtual QString fileMask() const = 0;
    virtual void setFileMask(const QString& mask) = 0;
};

// The stand-in: values only ("show only known file formats" checked, as in the layout).
class BrowserPageValues final : public BrowserPage {
public:
    QString folder;
    QString thumbnails;
    QString thumbnail;
    bool knownOnly = true;
    QString mask = knownFormatMask();

    QString selectedFolder() const override { return folder; }
    QString thumbnailFolder() const override { return thumbnails; }
    void setThumbnailFolder(const QString& f) override { thumbnails = f; }
    QString chosenThumbnail() const override { return thumbnail; }
    bool knownFormatsOnly() const override { return knownOnly; }
    QString fileMask() const override { return mask; }
    void setFileMask(const QString& m) override { mask = m; }
};

} // namespace orv
