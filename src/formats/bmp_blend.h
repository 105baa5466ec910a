// Blending a bitmap into the edited plane: the logo of "Add Logo" and the checkerboard mix of
// "Mix with image...".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/plane.h"
#include "core/progress.h"
#include "formats/decoded_image.h"

namespace orv {

// The logo window's settings.
struct LogoOptions {
    // Target of logo pixel (c, r) is (shiftX + c, shiftY + r), r = 1 the logo's bottom row.
    int shiftX = 0;
    int shiftY = 0;
    // Opacity in per cent, 1..100.
    int opacity = 20;
    // When set, logo pixels whose red, green and blue all equal the transparent colour are left out.
    bool transparentEnabled = true;
    std::uint8_t transparentRed = 0;
    std::uint8_t transparentGreen = 0;
    std::uint8_t transparentBlue = 0;
};

// The logo blend's refusal when the logo does not fit (a warning).
inline QString logoTooLargeText() { return QStringLiteral("Logo is larger than original image!"); }

// Blends the logo (raw bytes 0..255 in planes 0, 1, 2, as decodeBitmapBytes gives them) into
// `layer` of an image `imageWidth` × `imageHeight`: with p = opacity / 100, each blended sample
// becomes round((1 − p) × old + (0.3 R + 0.59 G + 0.11 B) × p × 257). Targets outside the image on
// any side are not written. Progress round(r × 100 / logo height) after each logo row r.
void blendLogo(TImagePlane& layer, int imageWidth, int imageHeight, const DecodedImage& logo,
               const LogoOptions& options, Progress& progress);

// The whole logo command on a bitmap file's bytes: refuses with logoTooLargeText() when the logo
// is wider or taller than the image, with wrongColorDepthText() when it is not 24 or 32 bits per
// pixel and with the parser's message when it is damaged; then blends it and sets the gauge to 0.
// Returns the refusal, empty on success; on refusal `layer` is unchanged.
QString addLogoFromBitmap(const QByteArray& bytes, TImagePlane& layer, int imageWidth, int imageHeight,
                          const LogoOptions& options, Progress& progress);

// The mixer's refusal when the sizes differ (an error).
inline QString imagesDifferentSizeText() { return QStringLiteral("Images have different size!"); }

// Mixes a decoded colour picture (planes × 257, as decodeBitmapWindows gives them with channel
// code 4) into `layer`: where x + y is even the sample becomes round(0.3 R + 0.59 G + 0.11 B) × 257
// of the 8-bit values; other samples keep theirs. Progress round(row × 100 / imageHeight) after
// each row, row counted from 0. Returns false and changes nothing when the sizes differ.
bool mixPicture(TImagePlane& layer, int imageWidth, int imageHeight, const DecodedImage& picture,
                Progress& progress);

// The outcome of mixing a bitmap file in.
struct MixResult {
    // The picture was mixed in; only then does the caption change.
    bool mixed = false;
    // The message to show when not mixed: the decoder's error or imagesDifferentSizeText().
    QString error;
    // Rows for the Info list (the editor image's own size), appended once the file was decoded.
    QStringList infoRows;
};

// "Mix with image..." for a bitmap: decodes `bytes` with the platform bitmap reader, then
// mixPicture; the gauge is set to 0 at the start and the end.
MixResult mixBitmapFile(const QByteArray& bytes, TImagePlane& layer, int imageWidth, int imageHeight,
                        Progress& progress);

} // namespace orv
