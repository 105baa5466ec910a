/*
 * Defines the built-in image-file savers, the JPEG and GIF encoders that work from a
 * PictureSource, and the four TForm11 save routines that the format registry calls. Each save
 * routine except the plug-in branch of saveImageFile goes through writePicture. writePicture takes
 * the shown planes and display table, builds a PictureSource and hands an encoder to
 * writeEditorFile, which supplies the QSaveFile and the progress gauge. saveImageFile tries a
 * built-in saver by extension first and only then a plug-in saver. The plug-in branch renders
 * without a gauge and lets savePluginPicture write the file.
 */
#include "formats/windows/picture_writers.h"

#include <QSaveFile>

#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "formats/bmp_writer.h"
#include "formats/editor_writing.h"
#include "formats/gif_quantiser.h"
#include "formats/gif_writer.h"
#include "formats/icon_writer.h"
#include "formats/image_classes.h"
#include "formats/jpeg_writer.h"
#include "formats/pcx_writer.h"
#include "formats/plugin_pictures.h"
#include "formats/png_writer.h"
#include "formats/rendered_picture.h"
#include "formats/tiff_writer.h"
#include "formats/windows/editor_file_writing.h"
#include "formats/windows/format_registry.h"
#include "formats/windows/load_contract.h"
#include "formats/wmf_writer.h"
#include "platform/image_plugin_host.h"
#include "platform/ui.h"

namespace orv {

namespace {

// "An icon holds at most 256 × 256 pixels" and the like.
QString tooLargeFor(const char* file, int side)
{
    // Both %2 markers take the same side, so the sentence always states a square limit.
    return QStringLiteral("%1 holds at most %2 × %2 pixels").arg(QLatin1String(file)).arg(side);
}

} // namespace

const std::vector<ImageFileSaver>& builtInImageFileSavers()
{
    // Makes an encoder bound to one IconKind, so the icon and cursor entries share code but name
    // themselves differently in the size message.
    auto icon = [](IconKind kind) {
        return [kind](const QImage& p) {
            return encodedOr(encodeIcon(p, kind), tooLargeFor(kind == IconKind::Icon ? "An icon" : "A cursor", kMaxIconSide));
        };
    };
    // Built once, on the first call; the pointers handed out by imageFileSaverFor stay valid for
    // the rest of the run. Order matters because the lookup stops at the first match. The TIFF
    // entry answers to both TIF and TIFF and returns encodeTiff's result as it is.
    static const std::vector<ImageFileSaver> savers = {
        {QStringLiteral("Windows metafile"), {QStringLiteral("WMF")},
         [](const QImage& p) { return encodedOr(encodeWmf(p), tooLargeFor("A metafile", kMaxMetafileSide)); }},
        {QStringLiteral("ZSoft Paintbrush"), {QStringLiteral("PCX")},
         [](const QImage& p) { return encodedOr(encodePcx(p), tooLargeFor("A PCX file", 65535)); }},
        {QStringLiteral("Windows bitmap"), {QStringLiteral("BMP")},
         [](const QImage& p) {
             return encodedOr(encodeBitmap32(p), QStringLiteral("The picture is too large for a bitmap file"));
         }},
        {QStringLiteral("Portable network graphics"), {QStringLiteral("PNG")},
         [](const QImage& p) { return encodedOr(encodePng(p), QStringLiteral("The PNG writer failed")); }},
        {QStringLiteral("Multiple-image network graphics"), {QStringLiteral("MNG")},
         [](const QImage& p) { return encodedOr(encodeMng(p), QStringLiteral("The PNG writer failed")); }},
        {QStringLiteral("Windows icon"), {QStringLiteral("ICO")}, icon(IconKind::Icon)},
        {QStringLiteral("Windows cursor"), {QStringLiteral("CUR")}, icon(IconKind::Cursor)},
        {QStringLiteral("TIFF"), {QStringLiteral("TIF"), QStringLiteral("TIFF")},
         [](const QImage& p) { return encodeTiff(p); }},
    };
    return savers;
}

// The encoder pulls rows one at a time from PictureRows, and the gauge is set just before each row
// is handed over. For a 200-row picture, row 0 reports 1/200 and the last row reports 200/200.
EncodedFile encodePictureJpeg(const PictureSource& source, int quality, Progress& progress)
{
    PictureRows rows(source);
    return encodeJpeg(rows.width(), rows.height(), quality, [&](int row) {
        progress.setFraction(row + 1, rows.height());
        return rows.row(row);
    });
}

// The whole picture is rendered first, and only that stage moves the gauge. Quantising and GIF
// encoding then run without progress.
EncodedFile encodePictureGif(const PictureSource& source, Progress& progress)
{
    return encodeGif(quantisePicture(renderPicture(source, progress)));
}

// QStringList::contains compares case-sensitively here, so "png" does not find the PNG saver.
const ImageFileSaver* imageFileSaverFor(const QString& extension)
{
    for (const ImageFileSaver& saver : builtInImageFileSavers())
        if (saver.extensions.contains(extension)) return &saver;
    return nullptr;
}

} // namespace orv

namespace orv::formats {

// Each lambda forwards to the global Form11, which must exist when a writer runs. Only the JPEG
// writer uses the second argument, the quality.
void registerPictureWriters(FormatRegistry& registry)
{
    using W = WriteRoutine;
    registry.registerWriter(W::saveBitmap1, [](const QString& p, int) { return Form11->saveBitmap1(p); });
    registry.registerWriter(W::saveGIF, [](const QString& p, int) { return Form11->saveGIF(p); });
    registry.registerWriter(W::saveJPEG, [](const QString& p, int q) { return Form11->saveJPEG(p, q); });
    registry.registerWriter(W::saveImageFile, [](const QString& p, int) { return Form11->saveImageFile(p); });
}

} // namespace orv::formats

using namespace orv;
using namespace orv::formats;

namespace {

// Writes the file that `encode(source, progress)` makes of the document's picture in place of
// `name`, with the gauge as the progress; nothing when the document holds no complete picture.
template <class Encode>
bool writePicture(TForm11& editor, const QString& name, Encode encode)
{
    // With no complete picture shown, this returns false before any file is opened. The planes and
    // table are locals that stay alive for the whole writeEditorFile call, in which the lambda
    // uses the source built from them.
    const std::optional<SavedPlanes> planes = shownPlanes(editor);
    if (!planes) return false;
    const DisplayTable table = documentDisplayTable(editor);
    const PictureSource source = PictureSource::of(*planes, table);
    return writeEditorFile(editor, name, [&](QSaveFile& out, Progress& progress) {
        const EncodedFile file = encode(source, progress);
        if (!file.ok()) return FileResult::failure(file.error);
        // A short write counts as a failure and carries the save file's own error text.
        if (out.write(file.bytes) != file.bytes.size()) return FileResult::failure(out.errorString());
        return FileResult::success();
    });
}

} // namespace

// Renders the whole picture, then encodes it with the same size message as the built-in BMP saver.
bool TForm11::saveBitmap1(const QString& name)
{
    return writePicture(*this, name, [](const PictureSource& source, Progress& progress) {
        return encodedOr(encodeBitmap32(renderPicture(source, progress)),
                         QStringLiteral("The picture is too large for a bitmap file"));
    });
}

// encodePictureGif already has the encoder's signature, so it is passed as it is.
bool TForm11::saveGIF(const QString& name) { return writePicture(*this, name, encodePictureGif); }

bool TForm11::saveJPEG(const QString& name, int quality)
{
    return writePicture(*this, name, [quality](const PictureSource& source, Progress& progress) {
        return encodePictureJpeg(source, quality, progress);
    });
}

bool TForm11::saveImageFile(const QString& name)
{
    const QString extension = imageFileExtension(name);
    const ImageFileSaver* saver = imageFileSaverFor(extension);
    // Plug-ins are asked only when no built-in saver writes the extension, so a built-in saver
    // wins wherever both could.
    const ImagePlugin* plugin = saver ? nullptr : programPlugins().saverFor(extension);
    // With neither saver, the user sees the unsupported-format message and nothing is written.
    if (!saver && !plugin) {
        messageDlg(unsupportedFileFormatText(extension), MsgIcon::Error, MsgOk);
        return false;
    }
    if (saver) {
        return writePicture(*this, name, [saver](const PictureSource& source, Progress& progress) {
            return saver->encode(renderPicture(source, progress));
        });
    }
    // The plug-in branch bypasses writePicture. It renders with a NullProgress, so no gauge moves,
    // and savePluginPicture writes the file itself.
    const std::optional<SavedPlanes> planes = shownPlanes(*this);
    if (!planes) return false;
    const DisplayTable table = documentDisplayTable(*this);
    NullProgress none;
    const QImage picture = renderPicture(PictureSource::of(*planes, table), none);
    // A non-empty string from savePluginPicture is the reason for failure and is shown as it is.
    if (const QString why = savePluginPicture(*plugin, name, picture); !why.isEmpty()) {
        messageDlg(why, MsgIcon::Error, MsgOk);
        return false;
    }
    return true;
}
