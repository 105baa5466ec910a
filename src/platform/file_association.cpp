#include "platform/file_association.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/file_io.h"

namespace orv {

namespace {

FileAssociation* installed = nullptr;

const OwnMimeType ownTypes[] = {
    {"HIPS", "image/x-hips", "HIPS image", {"*.hips", "*.hip"}, "orvantica-hips.xml"},
};

// Files the registration reads back are small; anything larger is not one of them.
constexpr qint64 kMaxListBytes = qint64(1) << 24;

// A tool gets this long before it counts as failed.
constexpr int kToolTimeoutMs = 60000;

// ---- Key files (desktop entries, mimeapps.list) as lines ----

QList<QByteArray> splitLines(const QByteArray& text)
{
    if (text.isEmpty()) return {};
    QList<QByteArray> lines = text.split('\n');
    if (text.endsWith('\n')) lines.removeLast();
    return lines;
}

QByteArray joinLines(const QList<QByteArray>& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines) text += line + '\n';
    return text;
}

bool isGroupHeader(const QByteArray& trimmed) { return trimmed.startsWith('[') && trimmed.endsWith(']'); }

// The key of a "key=value" line (trimmed), or nothing for comments, headers and other lines.
std::optional<QByteArray> lineKey(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith('#') || isGroupHeader(t)) return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq < 0) return std::nullopt;
    return t.left(eq).trimmed();
}

QByteArray lineValue(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.mid(t.indexOf('=') + 1).trimmed();
}

// The ';'-separated entries of a list value, without empty ones.
QList<QByteArray> listEntries(const QByteArray& value)
{
    QList<QByteArray> entries;
    for (const QByteArray& e : value.split(';'))
        if (!e.trimmed().isEmpty()) entries.push_back(e.trimmed());
    return entries;
}

// Sets `key` in `group` to what `valueFor` makes of the key's present values: the first line of
// the key in the group's first occurrence is replaced (or a line added after the group's last
// line), every other line of the key in any occurrence of the group goes, so that none can
// override it. A missing group is added at the end.
template <class ValueFor>
void setKey(QList<QByteArray>& lines, const QByteArray& group, const QByteArray& key, ValueFor valueFor)
{
    const QByteArray header = '[' + group + ']';
    std::vector<qsizetype> keyLines;
    QList<QByteArray> present;
    qsizetype firstHeader = -1;
    qsizetype firstEnd = -1;
    bool inGroup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray t = lines[i].trimmed();
        if (isGroupHeader(t)) {
            if (firstHeader >= 0 && firstEnd < 0) firstEnd = i;
            inGroup = t == header;
            if (inGroup && firstHeader < 0) firstHeader = i;
        } else if (inGroup && lineKey(lines[i]) == key) {
            keyLines.push_back(i);
            present.push_back(lineValue(lines[i]));
        }
    }
    const QByteArray newLine = key + '=' + valueFor(present);
    if (firstHeader < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.push_back({});
        lines.push_back(header);
        lines.push_back(newLine);
        return;
    }
    if (firstEnd < 0) firstEnd = lines.size();
    qsizetype replace = -1;
    if (!keyLines.empty() && keyLines.front() < firstEnd) replace = keyLines.front();
    qsizetype insertAfter = firstHeader;
    for (qsizetype i = firstHeader + 1; i < firstEnd; ++i)
        if (!lines[i].trimmed().isEmpty()) insertAfter = i;
    QList<QByteArray> out;
    out.reserve(lines.size() + 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool isKeyLine = std::find(keyLines.begin(), keyLines.end(), i) != keyLines.end();
        if (i == replace) out.push_back(newLine);
        else if (!isKeyLine) out.push_back(lines[i]);
        if (replace < 0 && i == insertAfter) out.push_back(newLine);
    }
    lines = out;
}

// ---- Files and tools ----

QString ensureFolder(const QString& folder)
{
    if (QDir().mkpath(folder)) return {};
    return QStringLiteral("Cannot create the folder %1").arg(folder);
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    if (QString why = ensureFolder(QFileInfo(path).absolutePath()); !why.isEmpty()) return why;
    const FileResult written = writeFileAtomically(path, bytes);
    return written ? QString() : writeFailureText(path, written.error);
}

// The file's text, empty when it does not exist; nothing (with the reason) when it exists and
// cannot be read, so that it is never replaced by a file that lost its lines.
std::optional<QByteArray> readExisting(const QString& path, QString& why)
{
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) return QByteArray();
    QString error;
    std::optional<QByteArray> text = readWholeFile(path, &error, kMaxListBytes);
    if (!text) why = QStringLiteral("Cannot read %1: %2").arg(path, error);
    return text;
}

// Runs the installed tool `name` with `arguments`; empty when it ran and exited with 0.
QString runTool(const QString& name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) return QStringLiteral("%1 is not installed").arg(name);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(kToolTimeoutMs))
        return QStringLiteral("%1 could not be started: %2").arg(name, process.errorString());
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("%1 did not finish").arg(name);
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return {};
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().section('\n', 0, 0);
    QString why = process.exitStatus() == QProcess::NormalExit
                      ? QStringLiteral("%1 failed with exit code %2").arg(name).arg(process.exitCode())
                      : QStringLiteral("%1 crashed").arg(name);
    if (!said.isEmpty()) why += QStringLiteral(": ") + said;
    return why;
}

// The type the shared MIME database gives files ending in ".ext"; empty when it knows none.
QString databaseMimeType(const QString& extension)
{
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension.toLower(), QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QString();
}

// The Desktop Entry rules for a string value: a backslash is written twice, control characters
// as their escapes.
QString escapeStringValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

AssociationPlaces AssociationPlaces::fromEnvironment()
{
    return {QCoreApplication::applicationFilePath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

XdgFileAssociation::XdgFileAssociation(AssociationPlaces places) : places_(std::move(places)) {}

QString XdgFileAssociation::associate(const QString& extension)
{
    QString type = databaseMimeType(extension);
    if (type.isEmpty()) {
        const OwnMimeType* own = ownMimeType(extension);
        if (!own) return QStringLiteral("No file type is known for .%1").arg(extension.toUpper());
        const QString mimeFolder = places_.dataHome + QLatin1String("/mime");
        if (QString why = writeFile(mimeFolder + QLatin1String("/packages/") + QLatin1String(own->packageName),
                                    mimePackageText(*own));
            !why.isEmpty())
            return why;
        if (QString why = runTool(QStringLiteral("update-mime-database"), {mimeFolder}); !why.isEmpty()) return why;
        type = QLatin1String(own->mimeType);
    }

    // The entry lists every type registered so far, in the order they were registered.
    const QString applications = places_.dataHome + QLatin1String("/applications");
    const QString entryPath = applications + QLatin1Char('/') + QLatin1String(kDesktopId);
    QString why;
    const std::optional<QByteArray> entry = readExisting(entryPath, why);
    if (!entry) return why;
    QStringList types = desktopEntryMimeTypes(*entry);
    if (!types.contains(type)) types.push_back(type);
    if (why = writeFile(entryPath, desktopEntryText(places_.executable, types)); !why.isEmpty()) return why;

    const QString listPath = places_.configHome + QLatin1String("/mimeapps.list");
    const std::optional<QByteArray> list = readExisting(listPath, why);
    if (!list) return why;
    if (why = writeFile(listPath, mimeAppsWithDefault(*list, type, QLatin1String(kDesktopId))); !why.isEmpty())
        return why;

    // The cache of which entries open which types; without the tool the entry works all the same.
    if (QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) return {};
    return runTool(QStringLiteral("update-desktop-database"), {applications});
}

FileAssociation& fileAssociation()
{
    if (installed) return *installed;
    static XdgFileAssociation fromEnvironment(AssociationPlaces::fromEnvironment());
    return fromEnvironment;
}

FileAssociation* setFileAssociation(FileAssociation* association)
{
    return std::exchange(installed, association);
}

QString desktopExecValue(const QString& executable)
{
    QString quoted;
    quoted.reserve(executable.size() + 8);
    for (QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    QString command = QLatin1Char('"') + quoted + QLatin1Char('"');
    // "env" would take a path holding '=' for a variable to set; such a path stays as it is.
    if (executable.contains(QLatin1Char('%')) && !executable.contains(QLatin1Char('=')))
        command = QLatin1String("env ") + command;
    return escapeStringValue(command + QLatin1String(" %f"));
}

QByteArray desktopEntryText(const QString& executable, const QStringList& mimeTypes)
{
    QByteArray text = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Orvantica\n";
    text += "Exec=" + desktopExecValue(executable).toUtf8() + '\n';
    if (!mimeTypes.isEmpty()) text += "MimeType=" + mimeTypes.join(QLatin1Char(';')).toUtf8() + ";\n";
    return text;
}

QStringList desktopEntryMimeTypes(const QByteArray& entry)
{
    QStringList types;
    bool inEntry = false;
    for (const QByteArray& line : splitLines(entry)) {
        const QByteArray t = line.trimmed();
        if (isGroupHeader(t)) inEntry = t == "[Desktop Entry]";
        else if (inEntry && lineKey(line) == "MimeType")
            for (const QByteArray& type : listEntries(lineValue(line)))
                if (!types.contains(QString::fromUtf8(type))) types.push_back(QString::fromUtf8(type));
    }
    return types;
}

QByteArray mimeAppsWithDefault(const QByteArray& mimeApps, const QString& mimeType, const QString& desktopId)
{
    const QByteArray key = mimeType.toUtf8();
    const QByteArray id = desktopId.toUtf8();
    QList<QByteArray> lines = splitLines(mimeApps);
    setKey(lines, "Default Applications", key, [&](const QList<QByteArray>&) { return id; });
    setKey(lines, "Added Associations", key, [&](const QList<QByteArray>& present) {
        // This entry first, then the others the user had, each once.
        QList<QByteArray> entries{id};
        for (const QByteArray& value : present)
            for (const QByteArray& e : listEntries(value))
                if (!entries.contains(e)) entries.push_back(e);
        return entries.join(';') + ';';
    });
    return joinLines(lines);
}

const OwnMimeType* ownMimeType(const QString& extension)
{
    for (const OwnMimeType& t : ownTypes)
        if (extension.compare(QLatin1String(t.extension), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QByteArray mimePackageText(const OwnMimeType& type)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += QByteArray("  <mime-type type=\"") + type.mimeType + "\">\n";
    text += QByteArray("    <comment>") + type.comment + "</comment>\n";
    for (const char* glob : type.globs) text += QByteArray("    <glob pattern=\"") + glob + "\"/>\n";
    text += "  </mime-type>\n</mime-info>\n";
    return text;
}

} // namespace orv
