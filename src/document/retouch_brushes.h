// The retouch brushes of the editor's view: paint, colour retouch, smoothing and sharpening
// strokes on the three colour planes, made with the mouse.
//
// While the left button is held the editor's 1 ms timer hands the cursor to RetouchStroke::tick,
// which joins the last cursor position to the new one with a straight line of view points and
// runs the brush's dabs at every point. A dab treats one image pixel: it does nothing when the
// pixel lies outside its range or is marked in RetouchMask, and otherwise marks it and changes
// it, so that every pixel is treated at most once until the mask is cleared.
//
// Real expressions are evaluated in extended precision with long double constants; every
// rounding rounds halves to even. Nothing here allocates per dab.
#pragma once

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <vector>

#include "core/plane.h"

struct EditorDocument;

namespace orv {

// Shapes of the paint brush: one pixel, a cross of five pixels, a square of radius r.
enum class BrushShape { Point, SmallBrush, CustomBrush };

// Methods of the colour-retouch brush, in the order of its method list.
enum class RetouchMethod {
    Reddish,
    Blueish,
    Grayscale,
    Sepia,
    BrightnessPlus,
    BrightnessMinus,
    GammaPlus,
    GammaMinus,
    PseudoColor,
};
inline constexpr int kRetouchMethodCount = 9;

// The 5 × 5 sharpening kernels: one weight for the 16 cells of the outer ring, one for the 8
// cells around the centre, and the centre's.
enum class SharpenKernel { LoG, Smart, SmartII, SmartIII };
struct SharpenWeights {
    long double outer;
    long double inner;
    long double centre;
    // outer · 16 + inner · 8 + centre.
    long double sum() const { return outer * 16 + inner * 8 + centre; }
};
SharpenWeights sharpenWeights(SharpenKernel kernel);

// The view points of a stroke's line from `from` to `to` (view pixels), in order, into `points`
// (emptied first). With ex = to.x − from.x, ey = to.y − from.y, k = |ey| / |ex| (100000 when
// ex = 0) and j = 1 / k (1 when ey = 0):
//   k ≤ 1: (from.x + sign(ex)·h, round(sign(ey)·k·h + from.y)) for h = 1..|ex|;
//   k > 1: (round(sign(ex)·j·h + from.x), from.y + sign(ey)·h) for h = 1..|ey|.
// The start point is not repeated; the end point is the last; no move gives no point.
void strokeLinePoints(QPoint from, QPoint to, std::vector<QPoint>& points);

// What a dab works on: the three colour planes and RetouchMask (not owned), the working size
// W × H, and the pseudo-colour tables that "Pseudo color" and the mask thumbnail read.
struct RetouchTarget {
    ImagePlane* red = nullptr;
    ImagePlane* green = nullptr;
    ImagePlane* blue = nullptr;
    MaskPlane* mask = nullptr;
    int width = 0;
    int height = 0;
    const std::uint8_t* pseudoRed = nullptr;
    const std::uint8_t* pseudoGreen = nullptr;
    const std::uint8_t* pseudoBlue = nullptr;

    // The first and last column (row) a dab that reads `reach` pixels around its own may treat:
    // reach + 1 .. W − reach, within the storage of the mask and of every plane (its
    // neighbours included). Empty (first > last) when nothing fits.
    int firstColumn(int reach) const { return 1 + reach; }
    int lastColumn(int reach) const;
    int firstRow(int reach) const { return 1 + reach; }
    int lastRow(int reach) const;
    // The pixel lies in the range of a dab of `reach` and is not marked.
    bool open(int x, int y, int reach) const;
};

// The three colour planes, RetouchMask and the pseudo-colour tables of the document, over the
// red plane's size (ChannelSize entry 1).
RetouchTarget retouchTarget(EditorDocument& doc);

// The four dabs at image pixel (X, Y), y = 1 the bottom row. Each returns false and changes
// nothing when the pixel lies outside its range or is marked; otherwise it marks the pixel in
// the mask, changes it as below and returns true. Ranges: paint and colour retouch 1..W × 1..H,
// smoothing 2..W − 1 × 2..H − 1, sharpening 3..W − 2 × 3..H − 2.
//
// Paint: R, G, B := r8 · 257, g8 · 257, b8 · 257.
bool PaintBrushDab(const RetouchTarget& t, int X, int Y, std::uint8_t r8, std::uint8_t g8, std::uint8_t b8);
// Colour retouch with strength p (1..20) and L = round(0.3·R + 0.59·G + 0.11·B):
//   Reddish G −= 2p·257, B −= p·257; Blueish R −= 2p·257, G −= p·257; Brightness (+) / (−) each
//   ± p·257 (all clamped to 0..65535); Grayscale R, G, B := L; Sepia R, G, B := L + 11051,
//   L + 5140, L + 514 (at most 65535); Gamma (+) each min(round(v^(1 + p/2000)), 65535); Gamma (−)
//   each round(v^(1 − p/2000)); Pseudo color k = round(L / 257), each := table[k] · 257.
bool RetouchBrushDab(const RetouchTarget& t, int X, int Y, RetouchMethod method, int strength);
// Smoothing with w = strength / 20 (strength 1..20): for each plane s = v + Σ round(w · n) over
// the 8 neighbours n as the planes stand, v := min(round(s / (8w + 1)), 65535).
bool SmoothBrushDab(const RetouchTarget& t, int X, int Y, int strength);
// Sharpening: for each plane the exact sum Σ k · v over the 5 × 5 block as the planes stand,
// divided once by the kernel's sum S: v := clamp(round(sum / S), 0, 65535).
bool SharpenBrushDab(const RetouchTarget& t, int X, int Y, SharpenKernel kernel);

// The controls a stroke reads at each tick.
struct RetouchSettings {
    // Image pixels per view pixel (the zoom slider's position / 10).
    long double zoom = 1;
    // "Brush": shape, custom radius 1..10, colour.
    BrushShape shape = BrushShape::Point;
    int brushRadius = 1;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // "Color retouch": method, radius 2..8, strength 1..20.
    RetouchMethod method = RetouchMethod::Reddish;
    int retouchRadius = 5;
    int retouchStrength = 4;
    // "Smooth": radius 1..8, strength 1..20.
    int smoothRadius = 5;
    int smoothStrength = 4;
    // "Sharpen": radius 2..8, kernel.
    int sharpenRadius = 5;
    SharpenKernel kernel = SharpenKernel::LoG;
};

// Image pixels treated by one tick: columns x0..x1, rows y0..y1 (empty when x0 > x1).
struct TreatedArea {
    int x0 = 1;
    int x1 = 0;
    int y0 = 1;
    int y1 = 0;
    bool empty() const { return x0 > x1; }
    void add(int x0New, int x1New, int y0New, int y1New);
};

// The stroke engine of the document's mouse tools.
class RetouchStroke {
public:
    explicit RetouchStroke(EditorDocument& doc) : doc_(doc) {}

    RetouchSettings settings;

    // One timer tick with the cursor at `viewCursor` (view pixels); `inView` when it lies in the
    // view. Nothing happens unless StrokeActive. When the cursor is in the view, the tool of
    // ToolPage (1 paint, 2 colour retouch, 3 smooth, 4 sharpen) runs at every point of the line
    // from (StrokeX, StrokeY) to the cursor; in every case StrokeX, StrokeY := the cursor. The
    // tools work only in colour mode with three complete planes of one size.
    //
    // At a point (vx, vy) the dabs treat image pixel (trunc(vx·z) + ViewShiftX + dx,
    // H − ViewShiftY − trunc(vy·z) + dy): "Point" offset (0, 0); "Small brush" (0, 0), (1, 0),
    // (0, 1), (0, −1), (−1, 0); "Custom brush" and the other tools every dx, dy = −r..r with dx
    // in the outer loop and dy in the inner, both ascending.
    TreatedArea tick(QPoint viewCursor, bool inView);

private:
    EditorDocument& doc_;
    std::vector<QPoint> points_;
};

// The mask thumbnail, 120 × 90: pixel (j, 89 − i) shows entry (trunc(j·W / 119),
// trunc(i·H / 89)) of the mask through the pseudo-colour tables at min(count · 255, 255); pixels
// whose entry the mask does not hold keep their colour; nothing when the mask has no columns.
// With `within`, only the pixels whose entry lies in that area are drawn (after a tick changed
// the marks there and nowhere else).
inline constexpr int kRetouchThumbnailWidth = 120;
inline constexpr int kRetouchThumbnailHeight = 90;
void drawRetouchThumbnail(QImage& thumb, const MaskPlane& mask, int w, int h, const std::uint8_t* pseudoRed,
                          const std::uint8_t* pseudoGreen, const std::uint8_t* pseudoBlue,
                          const TreatedArea* within = nullptr);

// The brush colour strip: 11 palettes of 95 columns. Column i has c = round(i · 255 / 94) and the
// colour (red, green, blue) 0 (c, c, c); 1 (c, 0, 0); 2 (0, c, 0); 3 (0, 0, c); 4 (c, c, 0);
// 5 (c, 0, c); 6 (0, c, c); 7 (c, c div 2, 0); 8 (c div 2, c, 0); 9 (255, 255 − c, c div 4);
// 10 (c div 4, 255 − c, 255).
inline constexpr int kBrushPaletteCount = 11;
inline constexpr int kBrushStripWidth = 95;
inline constexpr int kBrushStripHeight = 29;
struct BrushRgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const BrushRgb&) const = default;
};
BrushRgb brushStripColour(int palette, int column);
// Paints the strip of `palette` into `strip` (at least 95 × 29): every row of a column the
// column's colour.
void drawBrushStrip(QImage& strip, int palette);

// A colour value 0x00BBGGRR and its three components.
constexpr std::int32_t packBgr(BrushRgb c) { return c.red | (c.green << 8) | (c.blue << 16); }
constexpr BrushRgb unpackBgr(std::int32_t bgr)
{
    return {static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
            static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

} // namespace orv
