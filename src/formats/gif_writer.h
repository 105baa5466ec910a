// GIF files written with giflib.
//
// GifStreamWriter holds the steps every GIF file of the program goes through: the logical
// screen, extension blocks and images (not interlaced, LZW compressed, each palette stored as a
// colour map whose size is rounded up to a power of two, the extra entries black), written
// straight to a device. encodeGif writes one image with its palette as the global colour map;
// the animated files add frames with local colour maps (formats/gif_animation.h).
#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <vector>

#include "formats/encoded_file.h"
#include "formats/gif_quantiser.h"

class QIODevice;
struct GifFileType;

namespace orv {

// Empty when a GIF image may be width × height pixels (1..65535 each way), else the refusal.
QString gifSizeError(int width, int height);

class GifStreamWriter {
public:
    // Starts a GIF file on `device` (open for writing) with a logical screen of width × height
    // and `globalPalette` as the global colour map (none when empty). A GIF89a file when
    // `gif89`, needed for extension blocks; GIF87a otherwise.
    GifStreamWriter(QIODevice& device, int width, int height, const std::vector<PaletteColour>& globalPalette,
                    bool gif89);
    ~GifStreamWriter();
    GifStreamWriter(const GifStreamWriter&) = delete;
    GifStreamWriter& operator=(const GifStreamWriter&) = delete;

    // An extension block of kind `code` made of `blocks` (each 1..255 bytes).
    bool putExtension(int code, std::initializer_list<QByteArray> blocks);
    // The next image, at the top-left corner of the screen, with its palette as a local colour
    // map when `localMap` (else it uses the global one).
    bool putImage(const IndexedPicture& picture, bool localMap);
    // Ends the file; the reason of the first step that failed, or empty when all went well.
    QString close();
    bool ok() const { return error_.isEmpty(); }

private:
    bool fail(int code);

    GifFileType* gif_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    QString error_;
};

// A GIF file of one image whose palette is the global colour map.
EncodedFile encodeGif(const IndexedPicture& picture);

} // namespace orv
