/*
 * Writes the luminance of bitmap pixels into a 16-bit image plane. blendLogo mixes a logo into the
 * plane at an offset, with an opacity and an optional transparent colour. addLogoFromBitmap checks
 * the logo file and parses it with the own parser before blending. mixPicture writes a same-size
 * picture's luminance at every position where x + y is even, and mixBitmapFile decodes with the
 * platform reader first. Both loops work in bands of rows and report progress after each band, and
 * both take their luminance terms from one table built on first use.
 */
#include "formats/bmp_blend.h"

#include <algorithm>
#include <array>

#include "core/rounding.h"
#include "formats/bmp_codec.h"
#include "formats/picture_reading.h"

namespace orv {

namespace {

// The three terms of 0.3 R + 0.59 G + 0.11 B for every byte, so that a pixel's luminance is two
// additions of exactly the products the formula forms, in its order.
struct LuminanceTerms {
    // Each table is indexed by a byte value, so callers must pass values below 256. blendLogo
    // passes the raw logo bytes, and mixPicture divides its samples by 257 first.
    std::array<long double, 256> red, green, blue;
    LuminanceTerms()
    {
        for (int v = 0; v < 256; ++v) {
            red[v] = 0.3L * v;
            green[v] = 0.59L * v;
            blue[v] = 0.11L * v;
        }
    }
    long double operator()(unsigned r, unsigned g, unsigned b) const { return red[r] + green[g] + blue[b]; }
};

const LuminanceTerms& luminanceTerms()
{
    // A function-local static, so the table is built once, on first use, and shared by both
    // blends.
    static const LuminanceTerms terms;
    return terms;
}

// Rows handled between progress reports: at most one per cent of the rows.
int rowsPerBand(int height) { return std::clamp(height / 100, 1, 64); }

} // namespace

void blendLogo(TImagePlane& layer, int imageWidth, int imageHeight, const DecodedImage& logo,
               const LogoOptions& options, Progress& progress)
{
    // Logos without three channels are skipped silently, and the layer is left as it was.
    if (logo.channels != 3) return;
    const LuminanceTerms& lum = luminanceTerms();
    // For example, opacity 20 gives p = 0.2 and keep = 0.8.
    const long double p = options.opacity / 100.0L;
    const long double keep = 1.0L - p;
    const int logoW = logo.width;
    const int logoH = logo.height;
    // Logo columns and rows whose targets lie inside the image (and the plane).
    const int lastX = std::min(imageWidth, layer.columns() - 1);
    const int lastY = std::min(imageHeight, layer.rows() - 1);
    // For example, shiftX = −3 gives cFirst = 4, so logo columns 1..3 that would land at x ≤ 0 are
    // skipped. With imageWidth 100, shiftX 90 and a logo 20 wide, cLast = min(20, 10) = 10.
    const int cFirst = std::max(1, 1 - options.shiftX);
    const int cLast = std::min(logoW, lastX - options.shiftX);
    const int band = rowsPerBand(logoH);
    for (int r0 = 1; r0 <= logoH; r0 += band) {
        const int r1 = std::min(logoH, r0 + band - 1);
        const int rFirst = std::max(r0, 1 - options.shiftY);
        const int rLast = std::min(r1, lastY - options.shiftY);
        // When a band's rows all fall outside the image, rFirst exceeds rLast and the column loop
        // does nothing. Progress is still reported for that band.
        for (int c = cFirst; c <= cLast && rFirst <= rLast; ++c) {
            const std::uint16_t* red = logo.planes[0][c];
            const std::uint16_t* green = logo.planes[1][c];
            const std::uint16_t* blue = logo.planes[2][c];
            std::uint16_t* target = layer[options.shiftX + c];
            for (int r = rFirst; r <= rLast; ++r) {
                // The transparent colour is compared against the raw 0..255 bytes that
                // decodeBitmapBytes gives.
                if (options.transparentEnabled && red[r] == options.transparentRed &&
                    green[r] == options.transparentGreen && blue[r] == options.transparentBlue)
                    continue;
                std::uint16_t& sample = target[options.shiftY + r];
                // For example, old sample 10000, p = 0.2 and a white pixel: the luminance is 76.5
                // + 150.45 + 28.05 = 255, so the result is 8000 + 255 × 0.2 × 257 = 8000 + 13107 =
                // 21107.
                sample = roundToSample(keep * sample + lum(red[r], green[r], blue[r]) * p * 257);
            }
        }
        progress.setFraction(r1, logoH);
    }
}

QString addLogoFromBitmap(const QByteArray& bytes, TImagePlane& layer, int imageWidth, int imageHeight,
                          const LogoOptions& options, Progress& progress)
{
    const BitmapHeaderResult parsed = readBitmapHeader(bytes);
    // The checks run in this order: header, then size, then depth. A too-large logo is therefore
    // refused before its depth is looked at, and nothing is decoded until all three pass.
    if (!parsed.ok) return parsed.error;
    if (imageWidth < parsed.header.width || imageHeight < parsed.header.height) return logoTooLargeText();
    if (parsed.header.bitsPerPixel != 24 && parsed.header.bitsPerPixel != 32) return wrongColorDepthText();
    const DecodeResult logo = decodeBitmapBytes(bytes);
    if (!logo.ok) return logo.error;
    // The gauge is reset before and after the blend, so it ends at 0.
    progress.reset();
    blendLogo(layer, imageWidth, imageHeight, logo.image, options, progress);
    progress.reset();
    return {};
}

bool mixPicture(TImagePlane& layer, int imageWidth, int imageHeight, const DecodedImage& picture,
                Progress& progress)
{
    // The picture must match the image size and have three channels. The plane must also have
    // indices up to imageWidth and imageHeight.
    if (picture.channels != 3 || picture.width != imageWidth || picture.height != imageHeight) return false;
    if (layer.columns() <= imageWidth || layer.rows() <= imageHeight) return false;
    const LuminanceTerms& lum = luminanceTerms();
    const int h = imageHeight;
    const int band = rowsPerBand(h);
    // Rows are taken from the top (row 0 is y = H), as the picture is stored.
    for (int k0 = 0; k0 < h; k0 += band) {
        const int k1 = std::min(h, k0 + band);
        const int yLow = h - k1 + 1;
        const int yHigh = h - k0;
        for (int x = 1; x <= imageWidth; ++x) {
            const std::uint16_t* red = picture.planes[0][x];
            const std::uint16_t* green = picture.planes[1][x];
            const std::uint16_t* blue = picture.planes[2][x];
            std::uint16_t* target = layer[x];
            // Only positions with x + y even take the picture.
            for (int y = yLow + ((x + yLow) & 1); y <= yHigh; y += 2) {
                // Dividing by 257 turns the 16-bit samples back into table indices; for example,
                // 65535 becomes 255.
                const long double l = lum(red[y] / 257u, green[y] / 257u, blue[y] / 257u);
                // The rounded 8-bit luminance is scaled back to 16 bits, so 255 becomes 65535.
                target[y] = static_cast<std::uint16_t>(roundHalfEven(l) * 257);
            }
        }
        // Rows are counted from 0 here, so the band's last row is k1 − 1.
        progress.setFraction(k1 - 1, h);
    }
    return true;
}

MixResult mixBitmapFile(const QByteArray& bytes, TImagePlane& layer, int imageWidth, int imageHeight,
                        Progress& progress)
{
    MixResult result;
    // Decoding reports to a silent progress object, so the gauge shows only the mixing.
    NullProgress quiet;
    const DecodeResult decoded = decodeBitmapWindows(bytes, kChannelAll, quiet);
    if (!decoded.ok) {
        result.error = decoded.error;
        return result;
    }
    // The Info rows are filled as soon as decoding succeeds, even when the mix is then refused.
    result.infoRows = pictureInfoRows(imageWidth, imageHeight);
    progress.reset();
    result.mixed = mixPicture(layer, imageWidth, imageHeight, decoded.image, progress);
    // Every false from mixPicture, whether from a different size, a wrong channel count or a plane
    // that is too small, is reported with imagesDifferentSizeText.
    if (!result.mixed) result.error = imagesDifferentSizeText();
    progress.reset();
    return result;
}

} // namespace orv
