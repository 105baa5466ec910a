/*
 * Gives each sandbox its own temporary root with data, config, system and home folders. It builds
 * a process environment that points every XDG variable and HOME inside that root, runs tools under
 * it, and takes a snapshot of every file left under the root.
 */
#include "support/xdg_sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace orv::test {

XdgSandbox::XdgSandbox()
{
    for (const char* folder : {"data", "config", "system-data", "system-config", "home"})
        QDir(root()).mkpath(QLatin1String(folder));
}

QProcessEnvironment XdgSandbox::environment(const QString& desktop) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), root() + QStringLiteral("/system-data"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), root() + QStringLiteral("/system-config"));
    env.insert(QStringLiteral("HOME"), root() + QStringLiteral("/home"));
    // Removing the display, session bus and desktop-session variables keeps the tools off the
    // running session.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
        env.remove(QLatin1String(name));
    // An empty desktop removes XDG_CURRENT_DESKTOP rather than setting it to an empty value.
    if (desktop.isEmpty())
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    else
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    return env;
}

ToolRun XdgSandbox::run(const QString& program, const QStringList& arguments, const QString& desktop,
                        const QMap<QString, QString>& extra) const
{
    QProcessEnvironment env = environment(desktop);
    // Extra variables are inserted last, so they override the sandbox's own values.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    ToolRun result;
    // Allows 30 s to start and 60 s to finish; a failure either way kills the process and returns
    // exitCode -1 with a note in err.
    if (!p.waitForStarted(30000) || !p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        result.err = program + QStringLiteral(" did not run");
        return result;
    }
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    result.err = QString::fromUtf8(p.readAllStandardError());
    return result;
}

QMap<QString, QByteArray> XdgSandbox::files() const
{
    QMap<QString, QByteArray> all;
    QDirIterator it(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened is listed with the bytes "?", so it still shows in the
        // snapshot.
        all.insert(QDir(root()).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return all;
}

} // namespace orv::test
