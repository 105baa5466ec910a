/*
 * Writes GIF files by calling giflib's encoder step by step onto a QIODevice. GifStreamWriter
 * opens the encoder in its constructor and writes the logical screen at once. putExtension and
 * putImage then add blocks in the order they are called, and close ends the file. Each step
 * records only the first failure in error_; after that, later steps write nothing and return
 * false, so a caller may check only what close returns. encodeGif drives one writer for a single
 * image whose palette also serves as the global colour map.
 */
#include "formats/gif_writer.h"

#include <QBuffer>
#include <QIODevice>

#include <gif_lib.h>

#include <memory>
#include <new>

namespace orv {

namespace {

// giflib's output callback: UserData is the device handed to EGifOpen. A failed device write (−1)
// is reported as 0 bytes written, so the count never goes negative.
int writeTo(GifFileType* gif, const GifByteType* bytes, int length)
{
    const qint64 written = static_cast<QIODevice*>(gif->UserData)->write(reinterpret_cast<const char*>(bytes), length);
    return written < 0 ? 0 : static_cast<int>(written);
}

QString gifError(int code)
{
    // Falls back to the bare number when giflib has no text for the code.
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code);
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// The palette as a colour map of 2, 4, … 256 entries; nothing for an empty palette.
ColourMap colourMapOf(const std::vector<PaletteColour>& palette)
{
    // The size is rounded up to a power of two starting at 2: one colour gives 2 entries, 3 give
    // 4, 129 give 256. The callers keep the palette at 256 colours or fewer before calling.
    if (palette.empty()) return {};
    int mapSize = 2;
    while (mapSize < static_cast<int>(palette.size())) mapSize *= 2;
    std::vector<GifColorType> colours(mapSize, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    // Entries past the palette stay black. A null map from giflib is treated as memory exhaustion.
    ColourMap map(GifMakeMapObject(mapSize, colours.data()));
    if (!map) throw std::bad_alloc();
    return map;
}

} // namespace

QString gifSizeError(int width, int height)
{
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        return QStringLiteral("A GIF image holds 1 to 65535 pixels in each direction");
    return {};
}

// giflib's EGifSpew would take the whole file at once and leaves the colour maps and images it
// was handed to the caller without saying so; its steps are written out here, and the rows are
// streamed from the indexed picture without a copy.
GifStreamWriter::GifStreamWriter(QIODevice& device, int width, int height,
                                 const std::vector<PaletteColour>& globalPalette, bool gif89)
    : width_(width), height_(height)
{
    // The size and palette are refused before EGifOpen, so nothing reaches the device and gif_
    // stays null for close and the destructor.
    if (error_ = gifSizeError(width, height); !error_.isEmpty()) return;
    if (globalPalette.size() > 256) {
        error_ = QStringLiteral("A GIF colour map holds at most 256 colours");
        return;
    }
    const ColourMap map = colourMapOf(globalPalette);
    int code = 0;
    // When opening fails there is no file object to hold the reason, so giflib reports it through
    // code.
    gif_ = EGifOpen(&device, writeTo, &code);
    if (!gif_) {
        error_ = gifError(code);
        return;
    }
    EGifSetGifVersion(gif_, gif89);
    // This passes a colour resolution of 8 bits and background index 0; a null map writes the
    // screen without a global colour map. On failure gif_ stays open, to be closed by close or the
    // destructor.
    if (EGifPutScreenDesc(gif_, width, height, 8, 0, map.get()) != GIF_OK) fail(gif_->Error);
}

GifStreamWriter::~GifStreamWriter()
{
    // Reached only when close was not called; the error code of this close is dropped.
    if (gif_) EGifCloseFile(gif_, nullptr);
}

bool GifStreamWriter::fail(int code)
{
    // Only the first failure is kept, so the reason close returns names the step that broke.
    if (error_.isEmpty()) error_ = gifError(code);
    return false;
}

bool GifStreamWriter::putExtension(int code, std::initializer_list<QByteArray> blocks)
{
    if (!ok()) return false;
    if (EGifPutExtensionLeader(gif_, code) != GIF_OK) return fail(gif_->Error);
    for (const QByteArray& block : blocks) {
        // A zero-length block would read as the terminator of the extension, and each block's
        // length must fit in one byte.
        if (block.isEmpty() || block.size() > 255) {
            error_ = QStringLiteral("A GIF extension block holds 1 to 255 bytes");
            return false;
        }
        if (EGifPutExtensionBlock(gif_, static_cast<int>(block.size()), block.constData()) != GIF_OK)
            return fail(gif_->Error);
    }
    if (EGifPutExtensionTrailer(gif_) != GIF_OK) return fail(gif_->Error);
    return true;
}

bool GifStreamWriter::putImage(const IndexedPicture& picture, bool localMap)
{
    if (!ok()) return false;
    // The image is placed at (0, 0) with the screen's size, so it must match the screen exactly
    // and hold one index per pixel. The palette is checked even when the global map is used.
    if (picture.width != width_ || picture.height != height_ || picture.palette.empty() ||
        picture.palette.size() > 256 ||
        picture.indices.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
        error_ = QStringLiteral("The GIF image does not match the file's screen of %1 × %2 pixels").arg(width_).arg(height_);
        return false;
    }
    const ColourMap map = localMap ? colourMapOf(picture.palette) : ColourMap();
    // The false argument means not interlaced, so rows go out top to bottom in their stored order.
    if (EGifPutImageDesc(gif_, 0, 0, picture.width, picture.height, false, map.get()) != GIF_OK)
        return fail(gif_->Error);
    for (int y = 0; y < picture.height; ++y) {
        // Each row is handed straight from the indices, starting y × width bytes in; EGifPutLine
        // takes a non-const pointer.
        auto* row = const_cast<GifPixelType*>(picture.indices.data() + std::size_t(y) * picture.width);
        if (EGifPutLine(gif_, row, picture.width) != GIF_OK) return fail(gif_->Error);
    }
    return true;
}

QString GifStreamWriter::close()
{
    if (gif_) {
        int code = 0;
        // gif_ is cleared whatever the outcome, so a second close or the destructor never closes
        // again, and a later close returns the same reason.
        if (EGifCloseFile(gif_, &code) != GIF_OK) fail(code);
        gif_ = nullptr;
    }
    return error_;
}

EncodedFile encodeGif(const IndexedPicture& picture)
{
    EncodedFile result;
    // Checked here as well, so a bad picture gets this refusal without a writer being made.
    if (result.error = gifSizeError(picture.width, picture.height); !result.error.isEmpty()) return result;
    if (picture.palette.empty() || picture.palette.size() > 256) {
        result.error = QStringLiteral("A GIF colour map holds 1 to 256 colours");
        return result;
    }
    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    // GIF87a is used because a single image needs no extension blocks.
    GifStreamWriter gif(buffer, picture.width, picture.height, picture.palette, false);
    // The return value is not checked: any failure is kept by the writer and returned by close.
    gif.putImage(picture, false);
    result.error = gif.close();
    // A failed file leaves no partial bytes, so the result holds either bytes or an error.
    if (!result.ok()) result.bytes.clear();
    return result;
}

} // namespace orv
