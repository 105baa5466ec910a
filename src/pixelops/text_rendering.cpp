/*
 * Builds text fonts, gives the six typical text placements and blends rendered text into three
 * 16-bit colour planes. makeTextFont and textHeight keep heights within 5..1000. insertText uses
 * textHeight and alignedTextLeft to place the text. It renders a coverage mask over the clipped
 * ink box only, then mixes each covered sample using weights precomputed per coverage value.
 */
#include "pixelops/text_rendering.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>

#include "core/rounding.h"

namespace orv {

QFont makeTextFont(const QString& family, int height, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(std::clamp(height, kMinTextHeight, kMaxTextHeight));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

int textHeight(const QFont& font)
{
    // pixelSize() is −1 for a font sized in points, so QFontInfo resolves the pixel size it
    // actually gets.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return std::clamp(pixels, kMinTextHeight, kMaxTextHeight);
}

QString chooseFontFamily(const QStringList& families, const QString& wanted)
{
    if (families.contains(wanted, Qt::CaseInsensitive)) return wanted;
    // QFontInfo reports the family the font system matched, which may differ from `wanted`.
    const QString substitute = QFontInfo(QFont(wanted)).family();
    return families.contains(substitute, Qt::CaseInsensitive) ? substitute : QString();
}

std::optional<TextPlacement> typicalTextPlacement(int position, std::int32_t W, std::int32_t H, int h)
{
    // The text's top goes h + 10 rows above the bottom edge, leaving 10 rows under it; for
    // example, H = 600 and h = 20 give y = 570.
    const std::int32_t bottom = H - h - 10;
    switch (position) {
    case 0: return TextPlacement{10, bottom, 0};
    case 1: return TextPlacement{W - 10, bottom, 1};
    case 2: return TextPlacement{10, 10, 0};
    case 3: return TextPlacement{W - 10, 10, 1};
    case 4: return TextPlacement{W / 2, 10, 2};
    case 5: return TextPlacement{W / 2, bottom, 2};
    default: return std::nullopt;
    }
}

const std::array<const char*, 6>& typicalPositionNames()
{
    static const std::array<const char*, 6> names = {"Lower-Left corner",  "Lower-Right corner",
                                                     "Upper-Left corner",  "Upper-Right corner",
                                                     "Top - centered",     "Bottom - centered"};
    return names;
}

std::int64_t alignedTextLeft(std::int64_t x, std::uint8_t alignment, int textWidth)
{
    switch (alignment) {
    case 1: return x - textWidth;
    // The integer division truncates, so x = 50 with textWidth = 101 gives left = 0.
    case 2: return x - textWidth / 2;
    default: return x;
    }
}

bool insertText(std::array<ImagePlane*, 3> planes, int w, int h, std::int64_t x, std::int64_t y,
                const TextFont& font, int opacity, std::uint8_t alignment, const QString& text)
{
    opacity = std::clamp(opacity, 0, 100);
    if (text.isEmpty() || opacity == 0 || w < 1 || h < 1) return false;
    for (const ImagePlane* p : planes)
        if (!p || !p->covers(w, h)) return false;

    QFont f = font.font;
    // Setting the clamped height on a copy makes the metrics and the painter agree even when the
    // caller's font was sized in points.
    f.setPixelSize(textHeight(font.font));
    const QFontMetrics metrics(f);
    const std::int64_t left = alignedTextLeft(x, alignment, metrics.horizontalAdvance(text));

    // The ink of the text in its cell (top-left corner at (0, 0), baseline at the ascent), widened
    // for anti-aliased edges and overhangs the metrics leave out, then clipped to the columns
    // 1..w − 1 and the rows 1..h − 1 counted from the top edge (plane rows h − 1..1).
    const int margin = metrics.height() / 4 + 2;
    const QRect ink = metrics.boundingRect(text).translated(0, metrics.ascent());
    const std::int64_t c0 = std::max<std::int64_t>(left + ink.left() - margin, 1);
    const std::int64_t c1 = std::min<std::int64_t>(left + ink.right() + margin, w - 1);
    const std::int64_t t0 = std::max<std::int64_t>(y + ink.top() - margin, 1);
    const std::int64_t t1 = std::min<std::int64_t>(y + ink.bottom() + margin, h - 1);
    // An empty range means the ink lies wholly outside columns 1..w − 1 or rows 1..h − 1.
    if (c0 > c1 || t0 > t1) return false;

    // The coverage image spans exactly the clipped box: its pixel (i, j) is image column c0 + i
    // and row t0 + j from the top.
    QImage coverage(static_cast<int>(c1 - c0 + 1), static_cast<int>(t1 - t0 + 1), QImage::Format_Alpha8);
    coverage.fill(0);
    {
        // The painter's own scope ends painting before the bits are read below.
        QPainter painter(&coverage);
        painter.setFont(f);
        painter.setPen(QColor(0, 0, 0, 255));
        // The baseline point is shifted by c0 and t0, so the cell's top-left lands at column
        // `left`, row y.
        painter.drawText(QPointF(static_cast<qreal>(left - c0), static_cast<qreal>(y - t0 + metrics.ascent())), text);
    }

    // Per channel and coverage a: the text's part p·α·c·257 and the old sample's weight 1 − p·α.
    const long double p = opacity / 100.0L;
    const int colour[3] = {font.colour.red(), font.colour.green(), font.colour.blue()};
    // Indexed by coverage 1..255; entry 0 stays unused because zero coverage is skipped. For
    // example, opacity 100, a = 255 and colour 255 give a text part of 65535 and an old weight of
    // 0.
    std::array<std::array<long double, 256>, 3> textPart{};
    std::array<long double, 256> oldWeight{};
    for (int a = 1; a < 256; ++a) {
        const long double pa = p * (a / 255.0L);
        oldWeight[a] = 1.0L - pa;
        for (int k = 0; k < 3; ++k) textPart[k][a] = pa * static_cast<long double>(colour[k]) * 257.0L;
    }

    const std::uint8_t* bits = coverage.constBits();
    const qsizetype stride = coverage.bytesPerLine();
    bool covered = false;
    for (int i = 0; i < coverage.width(); ++i) {
        const int column = static_cast<int>(c0) + i;
        for (int k = 0; k < 3; ++k) {
            std::uint16_t* samples = (*planes[k])[column];
            for (int j = 0; j < coverage.height(); ++j) {
                const std::uint8_t a = bits[j * stride + i];
                if (a == 0) continue;
                // Top row t0 + j maps to plane row h − t0 − j; with h = 100 and t0 = 1, j = 0
                // writes plane row 99.
                std::uint16_t& s = samples[h - static_cast<int>(t0) - j];
                s = clampSample(roundHalfEven(textPart[k][a] + oldWeight[a] * s));
                covered = true;
            }
        }
    }
    // False when the box held no ink, in which case no sample was changed.
    return covered;
}

} // namespace orv
