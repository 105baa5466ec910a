/*
 * Decodes the first frame of a GIF held in memory. giflib pulls bytes through readFromMemory, and
 * the records before the image descriptor are skipped except graphics control extensions, which
 * set the transparent index. The frame's rows are then painted at its offset onto a black RGB32
 * canvas. Every failure returns a PictureResult with an error text and no picture, and GifCloser
 * closes the giflib handle on each return path.
 */
#include "formats/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/decode_limits.h"

namespace orv {

namespace {

// Read cursor for giflib. The QByteArray is only pointed to, so it must stay alive while the
// decoder is open; decodeGifPicture uses its caller's array for its whole run.
struct MemoryInput {
    const QByteArray* bytes;
    qsizetype position = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const qsizetype available = input->bytes->size() - input->position;
    // Copies at most what is left, and a negative length counts as 0. Returning fewer bytes than
    // were asked for is how the end of the data reaches giflib.
    const int n = static_cast<int>(std::min<qsizetype>(std::max(length, 0), available));
    std::memcpy(buffer, input->bytes->constData() + input->position, static_cast<std::size_t>(n));
    input->position += n;
    return n;
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

QString giflibText(int error)
{
    const char* text = GifErrorString(error);
    // When GifErrorString gives no text, the numeric code is shown instead.
    return text ? QString::fromLatin1(text) : QStringLiteral("error %1").arg(error);
}

QString damaged(int error)
{
    return QStringLiteral("The GIF file is damaged or incomplete: %1").arg(giflibText(error));
}

} // namespace

PictureResult decodeGifPicture(const QByteArray& bytes)
{
    PictureResult result;
    MemoryInput input{&bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readFromMemory, &error));
    if (!gif) {
        result.error = QStringLiteral("The file is not a GIF file this program can read: %1").arg(giflibText(error));
        return result;
    }

    // Records up to the first frame: only the graphic control extension matters (transparency).
    int transparentIndex = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            result.error = damaged(gif->Error);
            return result;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) break;
        if (type == TERMINATE_RECORD_TYPE) {
            result.error = QStringLiteral("The GIF file holds no picture");
            return result;
        }
        if (type != EXTENSION_RECORD_TYPE) continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
            result.error = damaged(gif->Error);
            return result;
        }
        // block[0] is the length of the extension data. With at least 4 bytes, bit 0 of block[1]
        // flags transparency and block[4] holds the index. A later control block replaces an
        // earlier one, and one without the flag clears it.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            transparentIndex = (block[1] & 1) ? block[4] : -1;
        // The remaining sub-blocks of any extension must be read before the next record can be
        // reached; giflib sets block to null after the last one.
        while (block) {
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                result.error = damaged(gif->Error);
                return result;
            }
        }
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
        result.error = damaged(gif->Error);
        return result;
    }

    const GifImageDesc& frame = gif->Image;
    if (frame.Width < 1 || frame.Height < 1) {
        result.error = QStringLiteral("The GIF file's first picture is empty (%1 × %2)").arg(frame.Width).arg(frame.Height);
        return result;
    }
    // The canvas covers both the logical screen and the frame. A screen 100 wide with a frame at
    // left 90 that is 20 wide gives a width of 110.
    const std::int64_t width = std::max<std::int64_t>(gif->SWidth, std::int64_t(frame.Left) + frame.Width);
    const std::int64_t height = std::max<std::int64_t>(gif->SHeight, std::int64_t(frame.Top) + frame.Height);
    if (const QString why = imageSizeError(width, height); !why.isEmpty()) {
        result.error = why;
        return result;
    }
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours) {
        result.error = QStringLiteral("The GIF file has no colour table");
        return result;
    }
    // Palette entries as RGB32 words; indexes beyond the table are black.
    std::vector<QRgb> palette(256, qRgb(0, 0, 0));
    // Only the first 256 entries are taken. GifPixelType is a byte, so every pixel index falls
    // inside the 256-entry palette.
    for (int i = 0; i < std::min(colours->ColorCount, 256); ++i) {
        const GifColorType& c = colours->Colors[i];
        palette[static_cast<std::size_t>(i)] = qRgb(c.Red, c.Green, c.Blue);
    }

    // The canvas is allocated once the first row has decoded: a file that holds no picture data
    // costs no canvas.
    QImage canvas;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    auto storeRow = [&](int row) {
        if (canvas.isNull()) {
            canvas = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
            if (canvas.isNull()) return false;
            canvas.fill(qRgb(0, 0, 0));
        }
        // Because of how width and height were chosen, frame.Top + row stays below the canvas
        // height and the row fits within its width.
        auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(frame.Top + row)) + frame.Left;
        for (int i = 0; i < frame.Width; ++i) {
            const int index = line[static_cast<std::size_t>(i)];
            // Transparent pixels keep the black of the fill.
            if (index != transparentIndex) out[i] = palette[static_cast<std::size_t>(index)];
        }
        return true;
    };
    // Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from 2, then
    // every 2nd from 1.
    static constexpr int passStart[4] = {0, 4, 2, 1};
    static constexpr int passStep[4] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    // For a frame 10 rows high, the passes read rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5,
    // 7 and 9.
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? passStart[pass] : 0;
        const int step = frame.Interlace ? passStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) {
                result.error = damaged(gif->Error);
                return result;
            }
            // storeRow fails only when the canvas cannot be allocated.
            if (!storeRow(row)) {
                result.error = notEnoughMemoryText(width, height);
                return result;
            }
        }
    }
    result.picture = std::move(canvas);
    return result;
}

DecodeResult decodeGif(const QByteArray& bytes, int channelCode, Progress& progress)
{
    // The picture, or its error, goes on to planesWithInfoRows, with colour planes filled red,
    // green, blue.
    return planesWithInfoRows(decodeGifPicture(bytes), channelCode, PlaneFillOrder::RedGreenBlue, progress);
}

} // namespace orv
