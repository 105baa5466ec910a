// Making the program the user's default opener of an image file type, the freedesktop.org way:
// per user, through the XDG data and config folders, never system-wide.
//
// For one extension (for example "FITS") the registration
//   - finds the file type (MIME type) the shared MIME database gives the extension; a type the
//     database lacks and the program knows (HIPS) is installed first as a package
//     <data>/mime/packages/orvantica-hips.xml, and update-mime-database rebuilds <data>/mime;
//   - writes <data>/applications/orvantica.desktop, whose MimeType list holds every type
//     registered so far, and whose Exec line starts the program with the file as its only
//     argument;
//   - makes the entry the type's default in <config>/mimeapps.list, keeping every other line;
//   - runs update-desktop-database on <data>/applications when that tool is installed.
// A file type is one MIME type on this platform: FIT and FITS share application/fits, and JPG
// also covers .jpeg and .jpe.
//
// Tools run as child processes with argument lists; nothing goes through a shell.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orv {

// Where a registration goes: the program that opens the files, and the XDG data and config
// folders of the user.
struct AssociationPlaces {
    QString executable;  // absolute path of the program to start
    QString dataHome;    // $XDG_DATA_HOME (~/.local/share)
    QString configHome;  // $XDG_CONFIG_HOME (~/.config)

    // The running program and the folders the environment names.
    static AssociationPlaces fromEnvironment();
};

class FileAssociation {
public:
    virtual ~FileAssociation() = default;
    // Makes the program the default opener of files ending in "." + `extension` (any case);
    // empty when done, otherwise the reason it failed (naming the file or tool concerned).
    virtual QString associate(const QString& extension) = 0;
};

// The registration in the XDG folders described above.
class XdgFileAssociation final : public FileAssociation {
public:
    explicit XdgFileAssociation(AssociationPlaces places);
    QString associate(const QString& extension) override;

    const AssociationPlaces& places() const { return places_; }

private:
    AssociationPlaces places_;
};

// The installed registration; an XdgFileAssociation for fromEnvironment() unless another was
// installed.
FileAssociation& fileAssociation();
// Installs `association` (not owned; nullptr restores the default) and returns the previous one
// (nullptr when that was the default).
FileAssociation* setFileAssociation(FileAssociation* association);

// ---- The texts written, for the registration and its tests ----

// The name of the program's desktop entry, as mimeapps.list refers to it.
inline constexpr char kDesktopId[] = "orvantica.desktop";

// The Exec value (as it stands in the file) that starts `executable` with one file: the path as
// one quoted argument ('"', '`', '$' and '\' escaped inside the quotes, '%' doubled), then "%f",
// after which the desktop file's own escapes apply (a backslash is written twice). A path that
// holds a '%' (and no '=') is started through "env": GLib looks for the program named by the
// Exec line before it undoubles "%%", so it would drop an entry naming such a path directly.
QString desktopExecValue(const QString& executable);
// The whole desktop entry for `executable` and `mimeTypes`.
QByteArray desktopEntryText(const QString& executable, const QStringList& mimeTypes);
// The MimeType list of a desktop entry's text (empty when it has none).
QStringList desktopEntryMimeTypes(const QByteArray& entry);
// `mimeApps` (the text of a mimeapps.list, perhaps empty) with `desktopId` as the default of
// `mimeType` under [Default Applications] and first among its [Added Associations]; every other
// line stays as it was.
QByteArray mimeAppsWithDefault(const QByteArray& mimeApps, const QString& mimeType, const QString& desktopId);

// A file type the shared MIME database may lack, and the package that installs it.
struct OwnMimeType {
    const char* extension;    // upper case, without the dot
    const char* mimeType;
    const char* comment;      // the type's description
    const char* globs[2];     // the file names of the type
    const char* packageName;  // file name under <data>/mime/packages
};
// The program's own type for `extension` (any case), or nullptr.
const OwnMimeType* ownMimeType(const QString& extension);
// The package text that installs `type`.
QByteArray mimePackageText(const OwnMimeType& type);

} // namespace orv
