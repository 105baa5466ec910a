/*
 * Maps each read or write routine to functions keyed by file-name ending, with an empty key for a
 * function that serves every file. Registration fills two nested maps through store(). A lookup
 * through lookup() tries the path's own endings, then the caller's fallback endings, then the
 * any-file entry. The single registry is built on the first call of formatRegistry(), which also
 * runs every format's registration and starts the image plug-ins. readWith and writeWith show the
 * unsupported-format message on a miss; canRead and canWrite only ask.
 */
#include "formats/windows/format_registry.h"

#include "formats/windows/exchange_formats.h"
#include "formats/windows/fits_editor.h"
#include "formats/windows/picture_readers.h"
#include "formats/windows/picture_writers.h"
#include "platform/image_plugin_host.h"
#include "platform/ui.h"

namespace orv::formats {

namespace {

// Every format registers itself here, once, when the registry is first used.
void registerKnownFormats(FormatRegistry& registry)
{
    // The order matters: a later registration for the same routine and key replaces an earlier
    // one.
    registerFitsFormats(registry);
    registerPictureFormats(registry);
    registerPictureWriters(registry);
    registerExchangeFormats(registry);
    // The plug-in libraries' formats open and save through readImageFile and saveImageFile.
    startImagePlugins();
}

// The keys a name can match: its last four characters and, for two-letter extensions such as
// ".BW", its last three.
QStringList endingKeys(const QString& path)
{
    // QString::right returns the whole string when it is shorter. For "photo.bw" the keys are
    // "O.BW" and ".BW", and only the second can hit a ".BW" registration.
    const QString upper = path.toUpper();
    return {upper.right(4), upper.right(3)};
}

template <class Fn>
const Fn* lookup(const std::map<int, std::map<QString, Fn>>& table, int routine, const QString& path,
                 const QStringList& fallbackEndings)
{
    const auto byRoutine = table.find(routine);
    if (byRoutine == table.end()) return nullptr;
    const std::map<QString, Fn>& byEnding = byRoutine->second;
    // An own ending wins over every fallback, and the four-character key is tried before the
    // three-character one.
    for (const QString& key : endingKeys(path)) {
        const auto hit = byEnding.find(key);
        if (hit != byEnding.end()) return &hit->second;
    }
    for (const QString& ending : fallbackEndings) {
        const auto hit = byEnding.find(ending.toUpper());
        if (hit != byEnding.end()) return &hit->second;
    }
    // The empty key is where store() puts a function registered without endings.
    const auto any = byEnding.find(QString());
    return any != byEnding.end() ? &any->second : nullptr;
}

template <class Fn>
void store(std::map<int, std::map<QString, Fn>>& table, int routine, Fn fn, const QStringList& endings)
{
    std::map<QString, Fn>& byEnding = table[routine];
    // Without endings the function goes under the any-file key. With endings it is copied under
    // each ending in upper case, to match the upper-cased keys that lookup builds.
    if (endings.isEmpty()) byEnding[QString()] = std::move(fn);
    for (const QString& ending : endings) byEnding[ending.toUpper()] = fn;
}

} // namespace

QString fileNameEnding(const QString& name) { return name.toUpper().right(4); }

void FormatRegistry::registerReader(ReadRoutine routine, ReaderFn reader, const QStringList& endings)
{
    store(readers_, static_cast<int>(routine), std::move(reader), endings);
}

void FormatRegistry::registerWriter(WriteRoutine routine, WriterFn writer, const QStringList& endings)
{
    store(writers_, static_cast<int>(routine), std::move(writer), endings);
}

const ReaderFn* FormatRegistry::reader(ReadRoutine routine, const QString& path,
                                       const QStringList& fallbackEndings) const
{
    return lookup(readers_, static_cast<int>(routine), path, fallbackEndings);
}

const WriterFn* FormatRegistry::writer(WriteRoutine routine, const QString& path,
                                       const QStringList& fallbackEndings) const
{
    return lookup(writers_, static_cast<int>(routine), path, fallbackEndings);
}

FormatRegistry& formatRegistry()
{
    // A function-local static: it is filled once, on the first call, and C++11 makes that
    // initialisation thread-safe.
    static FormatRegistry registry = [] {
        FormatRegistry r;
        registerKnownFormats(r);
        return r;
    }();
    return registry;
}

QString unsupportedFormatText(const QString& path)
{
    QString ending = fileNameEnding(path);
    // A two-letter extension reads better without the character before its full stop.
    if (ending.size() == 4 && ending[1] == QLatin1Char('.')) ending.remove(0, 1);
    return QStringLiteral("Unsupported file format: ") + ending;
}

bool readWith(ReadRoutine routine, const QString& path, int channelCode, const QStringList& fallbackEndings)
{
    const ReaderFn* reader = formatRegistry().reader(routine, path, fallbackEndings);
    if (!reader) {
        messageDlg(unsupportedFormatText(path), MsgIcon::Error, MsgOk);
        return false;
    }
    // A copy: a reader may not outlive a registration made while it runs.
    const ReaderFn run = *reader;
    return run(path, channelCode);
}

bool canRead(ReadRoutine routine, const QString& path, const QStringList& fallbackEndings)
{
    return formatRegistry().reader(routine, path, fallbackEndings) != nullptr;
}

bool canWrite(WriteRoutine routine, const QString& path, const QStringList& fallbackEndings)
{
    return formatRegistry().writer(routine, path, fallbackEndings) != nullptr;
}

bool writeWith(WriteRoutine routine, const QString& path, int quality, const QStringList& fallbackEndings)
{
    const WriterFn* writer = formatRegistry().writer(routine, path, fallbackEndings);
    if (!writer) {
        messageDlg(unsupportedFormatText(path), MsgIcon::Error, MsgOk);
        return false;
    }
    // Copied for the same reason as the reader in readWith.
    const WriterFn run = *writer;
    return run(path, quality);
}

} // namespace orv::formats
