// Temporary XDG folders for the file-type association: the data and config homes the
// registration writes into, and empty system folders, so that neither the registration nor the
// desktop tools the tests run (gio, xdg-mime, desktop-file-validate) see or touch the machine's
// own settings.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/file_association.h"

namespace orv::test {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class XdgSandbox {
public:
    XdgSandbox();

    QString root() const { return dir_.path(); }
    QString dataHome() const { return root() + QStringLiteral("/data"); }
    QString configHome() const { return root() + QStringLiteral("/config"); }
    QString applications() const { return dataHome() + QStringLiteral("/applications"); }
    QString desktopEntry() const { return applications() + QStringLiteral("/orvantica.desktop"); }
    QString mimeApps() const { return configHome() + QStringLiteral("/mimeapps.list"); }

    // The places of a registration into this sandbox that starts `executable`.
    AssociationPlaces places(const QString& executable) const { return {executable, dataHome(), configHome()}; }

    // The environment of a tool run in the sandbox: XDG homes and system folders inside it, HOME
    // too, no display or session bus; `desktop` names the desktop environment xdg-mime assumes.
    QProcessEnvironment environment(const QString& desktop = {}) const;
    // Runs `program` with `arguments` in the sandbox's environment (plus `extra` variables) and
    // waits for it.
    ToolRun run(const QString& program, const QStringList& arguments, const QString& desktop = {},
                const QMap<QString, QString>& extra = {}) const;

    // Every file under the sandbox (path relative to it) with its bytes.
    QMap<QString, QByteArray> files() const;

private:
    QTemporaryDir dir_;
};

} // namespace orv::test
