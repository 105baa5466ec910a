// The readers and writers that the file commands reach, registered by the formats that
// provide them.
//
// The Open, Save and Mix commands, OpenImage, the import dialogs, the command-line open and the
// script runner call readers and writers by their routine (readTGA, saveImageFile …) and never
// a codec directly. A format registers its routine once, for every file or for some endings
// only (one routine such as readImageFile serves many formats, each from its own codec). A
// routine with nothing registered for the file answers "Unsupported file format: " + ending.
//
// A new format adds one line to registerKnownFormats() in format_registry.cpp, calling its own
// registration function, e.g.
//
//     void registerTgaFormat(FormatRegistry& r)
//     {
//         r.registerReader(ReadRoutine::readTGA, makeReader(decodeTga, tgaStyle));
//         r.registerWriter(WriteRoutine::saveTGA, [](const QString& path, int) { ... });
//     }
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

#include "formats/windows/load_contract.h"

namespace orv::formats {

// The editor's readers. The mixing readers (readFITSmix, readBMP_Windows2) ignore the code.
enum class ReadRoutine {
    readFITSfile,
    LoadPPM,
    readTGA,
    readBMP_Windows,
    readBitmap,
    readBitmapLRGB,
    readJPEG,
    readGIF,
    readImageFile,
    readImageFileEX,
    readFITSmix,
    readBMP_Windows2,
};

// The editor's writers.
enum class WriteRoutine {
    saveFITS,
    saveFITS48bit,
    saveBitmap1,
    savePPM,
    saveTGA,
    saveTGA24bit,
    saveImageFile,
    saveGIF,
    saveEPS,
    saveJPEG,
};

// A writer: the file name and, for saveJPEG, the quality 1..100 (0 for the others); true when
// the file was written.
using WriterFn = std::function<bool(const QString& path, int quality)>;

// The file-name ending that chooses formats: the name in upper case, its last four characters
// (the whole name when shorter).
QString fileNameEnding(const QString& name);

class FormatRegistry {
public:
    // Registers `reader` for `routine`: for the given endings (as fileNameEnding gives them,
    // e.g. ".PNG", "TIFF", ".TIF"; ".BW" matches names ending in ".BW"), or for every file when
    // `endings` is empty. A later registration replaces an earlier one for the same key.
    void registerReader(ReadRoutine routine, ReaderFn reader, const QStringList& endings = {});
    void registerWriter(WriteRoutine routine, WriterFn writer, const QStringList& endings = {});

    // The reader for `path`: the one registered for its ending, else for one of `fallbackEndings`
    // (the endings of the file-type filter the user chose, in order), else for every file.
    // Nullptr when there is none.
    const ReaderFn* reader(ReadRoutine routine, const QString& path,
                           const QStringList& fallbackEndings = {}) const;
    const WriterFn* writer(WriteRoutine routine, const QString& path,
                           const QStringList& fallbackEndings = {}) const;

private:
    template <class Fn>
    using Table = std::map<int, std::map<QString, Fn>>;  // routine → ending ("" = any) → function
    Table<ReaderFn> readers_;
    Table<WriterFn> writers_;
};

// The program's registry, filled with the known formats on first use. Tests may copy it and
// assign the copy back to undo their own registrations.
FormatRegistry& formatRegistry();

// The text shown when nothing can read or write a file: "Unsupported file format: " + ending.
QString unsupportedFormatText(const QString& path);

// Runs the registered reader; with none, shows the unsupported-format message. True when the
// image was loaded.
bool readWith(ReadRoutine routine, const QString& path, int channelCode,
              const QStringList& fallbackEndings = {});
// True when a reader is registered for `path`.
bool canRead(ReadRoutine routine, const QString& path, const QStringList& fallbackEndings = {});
// True when a writer is registered for `path`.
bool canWrite(WriteRoutine routine, const QString& path, const QStringList& fallbackEndings = {});
// Runs the registered writer; with none, shows the unsupported-format message. True when the
// file was written.
bool writeWith(WriteRoutine routine, const QString& path, int quality = 0,
               const QStringList& fallbackEndings = {});

} // namespace orv::formats
