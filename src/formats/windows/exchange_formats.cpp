/*
 * The editor's TGA and PPM readers and its TGA, PPM and EPS writers, plus their registration. Each
 * registered lambda forwards to Form11 and ignores the code argument. Reading goes through
 * loadFile: open, decode with Gauge1 as progress, then finishLoad with a LoadStyle for the format.
 * Writers take planes from editedPlaneToSave or colourPlanesToSave, return false without writing
 * when that yields nothing, and encode through writeEditorFile, so a failed write keeps the old
 * file.
 */
#include "formats/windows/exchange_formats.h"

#include <QFile>

#include <optional>

#include "core/file_io.h"
#include "document/display_table.h"
#include "document/windows/editor_window.h"
#include "formats/editor_writing.h"
#include "formats/eps_writer.h"
#include "formats/picture_reading.h"
#include "formats/ppm_codec.h"
#include "formats/rendered_picture.h"
#include "formats/tga_codec.h"
#include "formats/windows/editor_file_writing.h"
#include "formats/windows/format_registry.h"
#include "formats/windows/load_contract.h"

namespace orv::formats {

namespace {

const LoadStyle& tgaStyle()
{
    // The TGA and PPM styles differ only in title and originalAfterLoad; both append Info rows,
    // allocate a layer and load in colour.
    static const LoadStyle style{QStringLiteral("Editor - (TGA) "), InfoRows::Append, /*allocateLayer=*/true,
                                 /*alwaysColour=*/true, /*originalAfterLoad=*/true};
    return style;
}

const LoadStyle& ppmStyle()
{
    static const LoadStyle style{QStringLiteral("Editor - (PPM) "), InfoRows::Append, /*allocateLayer=*/true,
                                 /*alwaysColour=*/true, /*originalAfterLoad=*/false};
    return style;
}

// Reads file `name` (a regular file only) through its decoder and loads it in colour mode. A
// refused file changes nothing but the Info list; the load names the file in the message.
bool loadFile(TForm11& editor, const QString& name, const LoadStyle& style,
              DecodeResult (*decode)(QIODevice&, Progress&))
{
    GaugeProgress gauge(editor.Gauge1);
    gauge.reset();
    QFile file;
    const FileResult opened = openForReading(file, name);
    // A failed open becomes a decode failure carrying the read-failure text, so finishLoad reports
    // open and decode errors the same way.
    DecodeResult result = opened ? decode(file, gauge)
                                 : decodeFailure(readFailureText(name, opened.error));
    // Both formats load with kLoadColour; there is no channel choice for TGA or PPM.
    return finishLoad(editor, std::move(result), kLoadColour, name, style);
}

bool saveTga(TForm11& editor, const QString& name, const std::optional<SavedPlanes>& source)
{
    // Nothing to save gives false with no file and no message from here.
    if (!source) return false;
    // The display table is built once before writing, and the encoder lambda uses it by reference.
    const DisplayTable table = documentDisplayTable(editor);
    return writeEditorFile(editor, name, [&](QSaveFile& out, Progress& progress) {
        return tga::encode(out, source->planes, source->width, source->height, table.data(), progress);
    });
}

} // namespace

void registerExchangeFormats(FormatRegistry& registry)
{
    // The int argument of each registration is ignored; these routines always read or write the
    // whole image.
    registry.registerReader(ReadRoutine::readTGA, [](const QString& path, int) { return Form11->readTGA(path); });
    registry.registerReader(ReadRoutine::LoadPPM, [](const QString& path, int) { return Form11->LoadPPM(path); });
    registry.registerWriter(WriteRoutine::saveTGA, [](const QString& path, int) { return Form11->saveTGA(path); });
    registry.registerWriter(WriteRoutine::saveTGA24bit,
                            [](const QString& path, int) { return Form11->saveTGA24bit(path); });
    registry.registerWriter(WriteRoutine::savePPM, [](const QString& path, int) { return Form11->savePPM(path); });
    registry.registerWriter(WriteRoutine::saveEPS, [](const QString& path, int) { return Form11->saveEPS(path); });
}

} // namespace orv::formats

using namespace orv;
using namespace orv::formats;

bool TForm11::readTGA(const QString& name) { return loadFile(*this, name, tgaStyle(), tga::decode); }

bool TForm11::LoadPPM(const QString& name) { return loadFile(*this, name, ppmStyle(), ppm::decode); }

bool TForm11::saveTGA(const QString& name) { return saveTga(*this, name, editedPlaneToSave(*this)); }

bool TForm11::saveTGA24bit(const QString& name) { return saveTga(*this, name, colourPlanesToSave(*this)); }

bool TForm11::savePPM(const QString& name)
{
    const std::optional<SavedPlanes> source = editedPlaneToSave(*this);
    if (!source) return false;
    const DisplayTable table = documentDisplayTable(*this);
    return writeEditorFile(*this, name, [&](QSaveFile& out, Progress& progress) {
        // Only planes[0], the edited plane, is encoded, together with the document's display
        // table.
        return ppm::encode(out, *source->planes[0], source->width, source->height, table.data(), progress);
    });
}

bool TForm11::saveEPS(const QString& name)
{
    const std::optional<SavedPlanes> source = colourPlanesToSave(*this);
    if (!source) return false;
    // Unlike TGA and PPM, EPS is encoded without a display table.
    return writeEditorFile(*this, name, [&](QSaveFile& out, Progress& progress) {
        return eps::encode(out, source->planes, source->width, source->height, progress);
    });
}

bool TForm11::saveBitmapToEPS(const QImage& bitmap, const QString& name)
{
    // The picture is encoded directly, so it does not depend on the editor having planes to save.
    return writeEditorFile(*this, name,
                           [&](QSaveFile& out, Progress& progress) { return eps::encode(out, bitmap, progress); });
}
