/*
 * Finds, vets, loads and calls the image plug-in libraries. scan checks the folder and then each
 * *.so file with ownershipProblem before dlopen, resolves the entry points, and derives each kept
 * library's extension lists from its filter texts. loaderFor and saverFor pick the first kept
 * library for an extension. loadWithPlugin and saveWithPlugin supply the name, extension and
 * colour-space buffer that each call expects. Kept handles are never closed, so the stored
 * function pointers stay valid while the process runs.
 */
#include "platform/image_plugin_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

Q_LOGGING_CATEGORY(pluginLog, "orvantica.plugins")

// Empty when `path` (not followed if it is a symbolic link) is of the kind asked for, owned by
// this user or root and writable by neither group nor others; otherwise the reason.
QString ownershipProblem(const QString& path, bool folder)
{
    // lstat judges a symbolic link as itself, so a link fails the folder or regular-file test
    // instead of passing on its target's properties.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("it cannot be examined");
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return folder ? QStringLiteral("it is not a folder") : QStringLiteral("it is not a regular file");
    // The owner must be the effective user or root (uid 0).
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return QStringLiteral("it belongs to neither this user nor root");
    if (info.st_mode & (S_IWGRP | S_IWOTH)) return QStringLiteral("it is writable by group or others");
    return {};
}

// A text returned by a plug-in, read no further than 64 KiB.
QString pluginText(const char* text)
{
    if (!text) return {};
    // strnlen stops at 65536 bytes, so a text with no terminating zero within that range is cut
    // there.
    return QString::fromUtf8(text, static_cast<qsizetype>(::strnlen(text, 65536)));
}

template <class Fn>
Fn symbol(void* handle, const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(handle, name));
}

} // namespace

QStringList filterExtensions(const QString& filter)
{
    // Each "*." followed by letters, digits or underscores counts: "JPEG 2000|*.jp2;*.jpc" yields
    // JP2 and JPC, while "*.*" matches nothing. A repeated extension is kept once, in first-seen
    // order.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    QStringList extensions;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(filter)) {
        const QString extension = m.captured(1).toUpper();
        if (!extensions.contains(extension)) extensions << extension;
    }
    return extensions;
}

bool ImagePluginHost::scan(const QString& folder)
{
    auto skip = [this](const QString& path, const QString& reason) {
        skipped_.push_back({path, reason});
        qCWarning(pluginLog, "Image plug-in %s skipped: %s", qUtf8Printable(path), qUtf8Printable(reason));
    };
    const QString folderPath = QFileInfo(folder).absoluteFilePath();
    if (!QFileInfo::exists(folderPath)) return false;
    // A rejected folder rejects all its files without examining them.
    if (const QString why = ownershipProblem(folderPath, true); !why.isEmpty()) {
        skip(folderPath, QStringLiteral("the folder is not used because ") + why);
        return false;
    }
    bool kept = false;
    // Name order decides which library wins in loaderFor and saverFor when two claim the same
    // extension. Hidden entries are listed, so they go through the same checks.
    const QStringList names = QDir(folderPath).entryList({QStringLiteral("*.so")}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir(folderPath).filePath(name);
        if (const QString why = ownershipProblem(path, false); !why.isEmpty()) {
            skip(path, why);
            continue;
        }
        // RTLD_NOW resolves every symbol at once, so a library with unresolved dependencies fails
        // here. RTLD_LOCAL keeps its symbols from resolving other libraries.
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            skip(path, QStringLiteral("it cannot be loaded: ") + QString::fromLocal8Bit(error ? error : ""));
            continue;
        }
        ImagePlugin plugin;
        plugin.path = path;
        plugin.loadImage = symbol<LibLoadImageFn>(handle, "LibLoadImage");
        plugin.saveImage = symbol<LibSaveImageFn>(handle, "LibSaveImage");
        plugin.freeImage = symbol<LibFreeImageFn>(handle, "LibFreeImage");
        // loadWithPlugin calls freeImage after every successful load. A library without it, or one
        // that neither reads nor writes, is therefore unloaded and skipped.
        if (!plugin.freeImage || (!plugin.loadImage && !plugin.saveImage)) {
            ::dlclose(handle);
            skip(path, plugin.freeImage ? QStringLiteral("it exports neither LibLoadImage nor LibSaveImage")
                                   : QStringLiteral("it does not export LibFreeImage"));
            continue;
        }
        // Without a filter function the text stays empty, the library gets no extensions for that
        // direction, and loaderFor or saverFor never choose it.
        if (auto f = symbol<LibGetFilterFn>(handle, "LibGetLoadFilter")) plugin.loadFilter = pluginText(f());
        if (auto f = symbol<LibGetFilterFn>(handle, "LibGetSaveFilter")) plugin.saveFilter = pluginText(f());
        if (plugin.loadImage) plugin.loadExtensions = filterExtensions(plugin.loadFilter);
        if (plugin.saveImage) plugin.saveExtensions = filterExtensions(plugin.saveFilter);
        qCInfo(pluginLog, "Image plug-in %s: reads %s, writes %s", qUtf8Printable(path),
               qUtf8Printable(plugin.loadExtensions.join(QLatin1Char(' '))),
               qUtf8Printable(plugin.saveExtensions.join(QLatin1Char(' '))));
        plugins_.push_back(std::move(plugin));
        kept = true;
    }
    return kept;
}

const ImagePlugin* ImagePluginHost::loaderFor(const QString& extension) const
{
    // The first match in scan order wins; `extension` must be upper case without the full stop.
    for (const ImagePlugin& p : plugins_)
        if (p.loadImage && p.loadExtensions.contains(extension)) return &p;
    return nullptr;
}

const ImagePlugin* ImagePluginHost::saverFor(const QString& extension) const
{
    for (const ImagePlugin& p : plugins_)
        if (p.saveImage && p.saveExtensions.contains(extension)) return &p;
    return nullptr;
}

ImagePluginHost& imagePlugins()
{
    static ImagePluginHost host;
    return host;
}

QString imagePluginFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"); }

void startImagePlugins()
{
    static std::once_flag once;
    // call_once makes repeated or concurrent calls scan only once. scan's result is dropped, so a
    // missing or rejected folder just leaves the host empty.
    std::call_once(once, [] { imagePlugins().scan(imagePluginFolder()); });
}

QByteArray pluginExtensionArgument(const QString& path)
{
    // "/pics/photo.jp2" gives "JP2", and a file without an extension gives an empty text. The 260
    // limit counts UTF-8 bytes.
    return QFileInfo(path).suffix().toUpper().toUtf8().left(260);
}

int loadWithPlugin(const ImagePlugin& plugin, const QString& path, const std::function<void(const TImageContainer&)>& use)
{
    QByteArray name = QFile::encodeName(path);
    QByteArray extension = pluginExtensionArgument(path);
    // A zero-filled buffer on this frame, so `use` must not keep image.colorSpace beyond its call.
    char colourSpace[ORV_COLOR_SPACE_BUFFER] = {};
    TImageContainer image{};
    image.colorSpace = colourSpace;
    const int code = plugin.loadImage(name.data(), extension.data(), &image);
    // A failed load handed nothing over, so LibFreeImage is not called.
    if (code != 0) return code;
    // The library's memory goes back to it however the copy ends.
    struct Release {
        const ImagePlugin& plugin;
        TImageContainer& image;
        // Runs as the function leaves, whether `use` returns or throws, so each successful load is
        // freed exactly once.
        ~Release() { plugin.freeImage(&image); }
    } release{plugin, image};
    use(image);
    return 0;
}

int saveWithPlugin(const ImagePlugin& plugin, const QString& path, TImageContainer& image)
{
    QByteArray name = QFile::encodeName(path);
    QByteArray extension = pluginExtensionArgument(path);
    char colourSpace[ORV_COLOR_SPACE_BUFFER] = {};
    // The buffer lives only for the call; resetting the field to null afterwards keeps the
    // caller's container from pointing into this finished frame.
    image.colorSpace = colourSpace;
    const int code = plugin.saveImage(name.data(), extension.data(), &image);
    image.colorSpace = nullptr;
    return code;
}

namespace {

QString knownErrorText(int code)
{
    switch (code) {
    case ORV_PLUGIN_CANNOT_OPEN: return QStringLiteral("Unable to open file");
    case ORV_PLUGIN_BAD_DATA: return QStringLiteral("Error in bitmap data");
    case ORV_PLUGIN_BAD_PIXEL_FORMAT: return QStringLiteral("Unsupported pixel format");
    case ORV_PLUGIN_CANNOT_CLOSE: return QStringLiteral("Unable to close file");
    default: return {};
    }
}

} // namespace

QString pluginLoadErrorText(int code)
{
    const QString known = knownErrorText(code);
    return known.isEmpty() ? QStringLiteral("Error in bitmap data") + QStringLiteral(": ") + QString::number(code) : known;
}

QString pluginSaveErrorText(int code)
{
    const QString known = knownErrorText(code);
    return known.isEmpty() ? QStringLiteral("Error writing image file: %1").arg(code) : known;
}

} // namespace orv
