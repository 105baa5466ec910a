// Text drawn into the three colour planes, and the six "typical" places a text is put.
//
// A text is rendered with QPainter into an 8-bit coverage image: the glyphs' ink bounds (from the
// font's metrics, with a margin for anti-aliased edges and italic overhangs) clipped to the image,
// so a long text in a large font costs no more than the part of it that lands in the picture.
// Each channel of a pixel with coverage α > 0 (as a fraction of 255) becomes
//     round(p·α·c·257 + (1 − p·α)·old)
// with p = opacity / 100 and c the text colour's 8-bit channel, evaluated in extended precision in
// this order, halves to even. Pixels without coverage keep their exact value, so the 16-bit data
// beside the glyphs is never touched.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "core/plane.h"

namespace orv {

// The font of a text and the colour it is drawn in.
struct TextFont {
    QFont font;
    QColor colour;
};

// The smallest and largest text height in pixels.
inline constexpr int kMinTextHeight = 5;
inline constexpr int kMaxTextHeight = 1000;

// A font of `family` whose height is `height` pixels (clamped to 5..1000), bold and italic as
// asked.
QFont makeTextFont(const QString& family, int height, bool bold, bool italic);

// The height of `font` in pixels, clamped to 5..1000 (the pixel size, or the size it resolves to
// when it was given in points).
int textHeight(const QFont& font);

// The font family chosen for `wanted` among `families`: `wanted` when it is listed, else the
// family the font configuration substitutes for it; empty when neither is listed.
QString chooseFontFamily(const QStringList& families, const QString& wanted);

// Where a text goes: x of its left edge (alignment 0), right edge (1) or centre (2), in image
// columns; y the distance in rows from the top edge of the image to the top of the text.
struct TextPlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t alignment = 0;
};

// The six typical places of a text of height h on a W × H image, in this order: 0 lower-left
// corner, 1 lower-right corner, 2 upper-left corner, 3 upper-right corner, 4 top centred,
// 5 bottom centred. Nothing for any other position.
std::optional<TextPlacement> typicalTextPlacement(int position, std::int32_t W, std::int32_t H, int h);

// Their names as the "Typical" list shows them, in the same order.
const std::array<const char*, 6>& typicalPositionNames();

// The column where a text of `textWidth` pixels with `alignment` starts, for the x of its
// placement: x, x − textWidth (right edge) or x − (textWidth div 2) (centre); any other alignment
// counts as 0.
std::int64_t alignedTextLeft(std::int64_t x, std::uint8_t alignment, int textWidth);

// Draws `text` into the three w × h planes: its cell's top-left corner at column
// alignedTextLeft(x, …) and plane row h − y, opacity clamped to 0..100, the height of the font to
// 5..1000. Only columns 1..w − 1 and plane rows 1..h − 1 are written. False, changing nothing,
// when the text is empty, the opacity is 0, nothing lands inside, or a plane does not hold w × h.
bool insertText(std::array<ImagePlane*, 3> planes, int w, int h, std::int64_t x, std::int64_t y,
                const TextFont& font, int opacity, std::uint8_t alignment, const QString& text);

} // namespace orv
