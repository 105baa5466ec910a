#include "formats/gif_writer.h"

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace orv {

namespace {

int appendTo(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

QString gifError(int code)
{
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code);
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

} // namespace

EncodedFile encodeGif(const IndexedPicture& picture)
{
    EncodedFile result;
    if (picture.width < 1 || picture.height < 1 || picture.width > 65535 || picture.height > 65535 ||
        picture.palette.empty() || picture.palette.size() > 256) {
        result.error = QStringLiteral("A GIF image holds 1 to 65535 pixels in each direction");
        return result;
    }
    int mapSize = 2;
    while (mapSize < static_cast<int>(picture.palette.size())) mapSize *= 2;
    std::vector<GifColorType> colours(mapSize, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < picture.palette.size(); ++i)
        colours[i] = {picture.palette[i].red, picture.palette[i].green, picture.palette[i].blue};
    const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(mapSize, colours.data()));
    if (!map) throw std::bad_alloc();

    // The steps of EGifSpew, written out: giflib 5.2's EGifSpew leaves the colour map and the
    // images it was handed to the caller without saying so, and streaming the rows saves a copy.
    int code = 0;
    GifFileType* gif = EGifOpen(&result.bytes, appendTo, &code);
    if (!gif) {
        result.error = gifError(code);
        return result;
    }
    bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map.get()) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < picture.height; ++y) {
        auto* row = const_cast<GifPixelType*>(picture.indices.data() + std::size_t(y) * picture.width);
        ok = EGifPutLine(gif, row, picture.width) == GIF_OK;
    }
    if (!ok) code = gif->Error;
    int closeCode = 0;
    if (EGifCloseFile(gif, &closeCode) != GIF_OK && ok) {
        ok = false;
        code = closeCode;
    }
    if (!ok) {
        result.bytes.clear();
        result.error = gifError(code);
    }
    return result;
}

} // namespace orv
