/*
 * FITS reading and writing for the editor, and mixing a FITS file into the edited plane. The
 * signed or unsigned sample range comes from the settings window and serves decode, mix and encode
 * alike. While writePlanes encodes, editor.FitsOutFile points at the open save file, so
 * writeFITScard and writeFITStext can append header cards. Outside that, the pointer is null and
 * those two calls do nothing. readFITSmix decodes the file's first plane and copies it into
 * LayerPlane in a checkerboard pattern.
 */
#include "formats/windows/fits_editor.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSaveFile>

#include <algorithm>

#include "document/windows/editor_window.h"
#include "formats/editor_writing.h"
#include "formats/windows/editor_file_writing.h"
#include "formats/windows/format_registry.h"
#include "formats/windows/load_contract.h"
#include "frame/settings_window.h"
#include "platform/ui.h"

namespace orv::formats {

namespace {

const LoadStyle& fitsStyle()
{
    static const LoadStyle style{QStringLiteral("Editor - (FITS) "), InfoRows::Append,
                                 /*allocateLayer=*/false, /*alwaysColour=*/true,
                                 /*originalAfterLoad=*/false};
    return style;
}

std::int32_t toInt32(std::int64_t v)
{
    // Clamped before narrowing so an oversized axis saturates instead of wrapping: 3,000,000,000
    // becomes 2,147,483,647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

bool covers(const TImagePlane& plane, std::int32_t width, std::int32_t height)
{
    // Strictly greater because the copy loops index 1..width and 1..height; a 100 × 50 image needs
    // more than 100 columns and more than 50 rows.
    return plane.columns() > width && plane.rows() > height;
}

// Writes `count` planes through the editor's FITS output file, replacing the file only when
// every byte was written.
bool writePlanes(TForm11& editor, const QString& name, const SavedPlanes& source, int count)
{
    return writeEditorFile(editor, name, [&](QSaveFile& out, Progress& progress) {
        // The pointer is cleared on both the normal and the exception path, so the card writers
        // never reach the QSaveFile after this lambda has ended.
        editor.FitsOutFile = &out;
        try {
            const FileResult result = fits::encode(out, source.planes.data(), count, source.width, source.height,
                                                   fitsRangeSetting(), progress);
            editor.FitsOutFile = nullptr;
            return result;
        } catch (...) {
            editor.FitsOutFile = nullptr;
            throw;
        }
    });
}

} // namespace

fits::SampleRange fitsRangeSetting()
{
    // Signed is used when the settings window or its button does not exist.
    const bool unsignedRange = Form85 && Form85->RadioButton2 && Form85->RadioButton2->isChecked();
    return unsignedRange ? fits::SampleRange::Unsigned : fits::SampleRange::Signed;
}

void registerFitsFormats(FormatRegistry& registry)
{
    registry.registerReader(ReadRoutine::readFITSfile,
                            [](const QString& path, int) { return Form11->readFITSfile(path); });
    registry.registerReader(ReadRoutine::readFITSmix, [](const QString& path, int) { return readFITSmix(path); });
    registry.registerWriter(WriteRoutine::saveFITS, [](const QString& path, int) { return Form11->saveFITS(path); });
    registry.registerWriter(WriteRoutine::saveFITS48bit,
                            [](const QString& path, int) { return Form11->saveFITS48bit(path); });
}

} // namespace orv::formats

using namespace orv;
using namespace orv::formats;

bool TForm11::readFITSfile(const QString& name)
{
    GaugeProgress gauge(Gauge1);
    gauge.reset();
    DecodeResult result = fits::decodeFile(name, fitsRangeSetting(), fits::Planes::All, gauge);
    // Read before the move, since finishLoad takes over the result.
    const int bitsPerSample = result.image.bitsPerSample;
    if (!finishLoad(*this, std::move(result), kLoadColour, name, fitsStyle())) return false;
    // Set only after a successful load, so a refused file keeps the previous bit depth.
    FitsBitPix = static_cast<std::uint8_t>(bitsPerSample);
    return true;
}

bool readFITSmix(const QString& name)
{
    TForm11& editor = *Form11;
    GaugeProgress gauge(editor.Gauge1);
    gauge.reset();
    fits::FileReader reader;
    const bool opened = reader.open(name);
    // Info rows are added even when the open fails, so the list shows what was read before the
    // error.
    editor.ListBox1->addItems(reader.infoRows());
    if (!opened) {
        messageDlg(reader.error(), MsgIcon::Error, MsgOk);
        return false;
    }
    const fits::Header& header = reader.header();
    // A missing axis is stored as 0; the mix sizes are recorded before any size check.
    editor.MixWidth = toInt32(header.naxis1.value_or(0));
    editor.MixHeight = toInt32(header.naxis2.value_or(0));
    // Only 8 and 16 are kept; any other BITPIX is stored as 0.
    editor.MixBitPix = static_cast<std::uint8_t>(header.bitpix == 8 || header.bitpix == 16 ? header.bitpix : 0);
    const std::int32_t w = editor.ImageWidth;
    const std::int32_t h = editor.ImageHeight;
    const bool sizesKnown = header.naxis1 && header.naxis2;
    // The sizes are compared only when both axes are present; a header missing one skips this
    // check.
    if (sizesKnown && (*header.naxis1 != w || *header.naxis2 != h)) {
        showMessage(QStringLiteral("Images have different size!"));
        return false;
    }
    // The file fits the image, but the samples would go into a plane that does not hold it.
    if (!covers(editor.LayerPlane, w, h)) {
        messageDlg(editedPlaneMissingText(), MsgIcon::Error, MsgOk);
        return false;
    }
    // Only the file's first plane is decoded, with the same sample range as a normal FITS read.
    DecodeResult decoded = reader.decode(fitsRangeSetting(), fits::Planes::First, gauge);
    if (!decoded.ok) {
        gauge.reset();
        messageDlg(decoded.error, MsgIcon::Error, MsgOk);
        return false;
    }
    // Checkerboard: the mixed file's samples where x + y is even, the image's own elsewhere.
    const TImagePlane& mixed = decoded.image.planes[0];
    // Column 1 starts at row 1 and column 2 at row 2, stepping by 2, so (1,1), (1,3) and (2,2)
    // take the file's samples.
    for (std::int32_t x = 1; x <= w; ++x) {
        std::uint16_t* target = editor.LayerPlane[x];
        const std::uint16_t* source = mixed[x];
        for (std::int32_t y = (x % 2 == 0) ? 2 : 1; y <= h; y += 2) target[y] = source[y];
    }
    gauge.reset();
    editor.drawimage();
    // The mixed file's name is appended to the current title.
    editor.setWindowTitle(editor.windowTitle() + QStringLiteral(" (mixed with ") + name + QStringLiteral(" )"));
    return true;
}

bool TForm11::saveFITS(const QString& name)
{
    const std::optional<SavedPlanes> source = editedPlaneToSave(*this);
    // One plane is written from the edited layer; saveFITS48bit writes three. Nothing to save
    // gives false without writing.
    return source && writePlanes(*this, name, *source, 1);
}

bool TForm11::saveFITS48bit(const QString& name)
{
    const std::optional<SavedPlanes> source = colourPlanesToSave(*this);
    return source && writePlanes(*this, name, *source, 3);
}

void writeFITScard(const QString& keyword, std::int64_t value)
{
    // This only writes while writePlanes has set FitsOutFile; keyword and value are converted with
    // toLatin1.
    if (Form11 && Form11->FitsOutFile) Form11->FitsOutFile->write(fits::integerCard(keyword.toLatin1(), value));
}

void writeFITStext(const QString& keyword, const QString& value)
{
    if (Form11 && Form11->FitsOutFile) Form11->FitsOutFile->write(fits::textCard(keyword.toLatin1(), value.toLatin1()));
}
