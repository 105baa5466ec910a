// The host of the image plug-in libraries (platform/image_plugin_abi.h).
//
// Loading a library runs its code, so the host loads only libraries that nobody but their owner
// could have put there: a scan takes the regular "*.so" files of one folder, both the folder and
// each file owned by the user running the program or by root and writable by neither group nor
// others. Every skipped file is logged with the reason. A library is kept when it exports
// LibFreeImage and at least one of LibLoadImage and LibSaveImage; kept libraries stay loaded until
// the process ends, the others are unloaded at once.
//
// The program scans only the "plugins" folder beside its executable (startImagePlugins); never
// a data folder or the working directory.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/image_plugin_abi.h"

namespace orv {

// One kept library.
struct ImagePlugin {
    QString path;
    LibLoadImageFn loadImage = nullptr;  // null when the library only writes
    LibSaveImageFn saveImage = nullptr;  // null when the library only reads
    LibFreeImageFn freeImage = nullptr;
    // The texts of LibGetLoadFilter and LibGetSaveFilter (empty without them).
    QString loadFilter;
    QString saveFilter;
    // The extensions of their patterns ("*." followed by letters, digits and underscores), upper
    // case without the full stop.
    QStringList loadExtensions;
    QStringList saveExtensions;
};

// A file the scan did not keep, and why.
struct SkippedPlugin {
    QString path;
    QString reason;
};

class ImagePluginHost {
public:
    // Scans `folder` and keeps its usable libraries after those already kept. True when at least
    // one library of this folder was kept.
    bool scan(const QString& folder);

    const std::vector<ImagePlugin>& plugins() const { return plugins_; }
    const std::vector<SkippedPlugin>& skipped() const { return skipped_; }

    // The first kept library that reads (writes) files of `extension` (upper case, without the
    // full stop), by a whole pattern of its filter; nullptr when none does.
    const ImagePlugin* loaderFor(const QString& extension) const;
    const ImagePlugin* saverFor(const QString& extension) const;

private:
    std::vector<ImagePlugin> plugins_;
    std::vector<SkippedPlugin> skipped_;
};

// The extensions of the patterns in a filter text such as "JPEG 2000|*.jp2;*.jpc", upper case.
QStringList filterExtensions(const QString& filter);

// The program's host.
ImagePluginHost& imagePlugins();
// The "plugins" folder beside the executable.
QString imagePluginFolder();
// Scans imagePluginFolder() into imagePlugins(), once per process; later calls do nothing.
void startImagePlugins();

// The extension argument of the entry points for `path`: its extension without the full stop,
// upper case, at most 260 characters.
QByteArray pluginExtensionArgument(const QString& path);

// Calls LibLoadImage for `path` with a container whose colour-space text is empty. When it
// succeeds, `use` gets the filled container and LibFreeImage is called afterwards, also when
// `use` throws. Returns the plug-in's code.
int loadWithPlugin(const ImagePlugin& plugin, const QString& path, const std::function<void(const TImageContainer&)>& use);

// Calls LibSaveImage for `path` with `image` (its colour-space text set to empty). Returns the
// plug-in's code.
int saveWithPlugin(const ImagePlugin& plugin, const QString& path, TImageContainer& image);

// The message for a plug-in's error code: 2 "Unable to open file", 3 "Error in bitmap data",
// 4 "Unsupported pixel format", 5 "Unable to close file"; other codes "Error in bitmap data: N"
// when loading and "Error writing image file: N" when saving.
QString pluginLoadErrorText(int code);
QString pluginSaveErrorText(int code);

} // namespace orv
