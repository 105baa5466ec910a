#include "formats/rendered_picture.h"

#include <algorithm>
#include <new>

#include <omp.h>

#include "document/editor_document.h"

namespace orv {

namespace {

bool holds(const ImagePlane& plane, std::int32_t width, std::int32_t height)
{
    return plane.columns() > width && plane.rows() > height;
}

// Tiles of kTile × kTile samples: a tile's plane columns (read down) and picture rows (written
// across) both stay in the cache while it is copied.
constexpr int kTile = 64;

} // namespace

QString renderRefusal(const EditorDocument& doc)
{
    const std::int32_t w = doc.ImageWidth;
    const std::int32_t h = doc.ImageHeight;
    if (doc.ActiveChannel == "rgb") {
        const TPlaneSize size{w, h};
        const bool complete = doc.RedLoaded && doc.GreenLoaded && doc.BlueLoaded && w >= 1 && h >= 1 &&
                              doc.ChannelSize[1] == size && doc.ChannelSize[2] == size &&
                              doc.ChannelSize[3] == size && holds(doc.RedPlane, w, h) &&
                              holds(doc.GreenPlane, w, h) && holds(doc.BluePlane, w, h);
        return complete ? QString() : colourPlanesRefusalText();
    }
    return w >= 1 && h >= 1 && holds(doc.LayerPlane, w, h) ? QString() : editedPlaneRefusalText();
}

QImage renderPlanes(const ImagePlane* const* planes, int planeCount, std::int32_t width, std::int32_t height,
                    const DisplayTable& table, RenderProgress order, Progress& progress)
{
    QImage picture(width, height, QImage::Format_RGB888);
    if (picture.isNull()) throw std::bad_alloc();
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    const std::uint8_t* t = table.data();
    const bool colour = planeCount == 3;
    const ImagePlane& first = *planes[0];
    const ImagePlane& second = *planes[colour ? 1 : 0];
    const ImagePlane& third = *planes[colour ? 2 : 0];

    // Copies columns [x0, x1) and rows [y0, y1) (editor positions).
    auto copyTile = [&](std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
        for (std::int32_t x = x0; x < x1; ++x) {
            uchar* o = bits + (height - y0) * stride + (x - 1) * 3;
            if (colour) {
                const std::uint16_t* r = first[x];
                const std::uint16_t* g = second[x];
                const std::uint16_t* b = third[x];
                for (std::int32_t y = y0; y < y1; ++y, o -= stride) {
                    o[0] = t[r[y]];
                    o[1] = t[g[y]];
                    o[2] = t[b[y]];
                }
            } else {
                const std::uint16_t* l = first[x];
                for (std::int32_t y = y0; y < y1; ++y, o -= stride) o[0] = o[1] = o[2] = t[l[y]];
            }
        }
    };

    // Bands of kTile columns (or rows) along the way the progress counts, each band copied tile by
    // tile; one group of bands (one per thread) at a time, the progress between groups.
    const bool byColumns = order == RenderProgress::Columns;
    const std::int32_t along = byColumns ? width : height;
    const std::int32_t across = byColumns ? height : width;
    const int bands = static_cast<int>((along + kTile - 1) / kTile);
    const bool parallel = static_cast<std::int64_t>(width) * height >= (1 << 18);
    const int group = parallel ? std::max(1, omp_get_max_threads()) : 1;
    for (int g0 = 0; g0 < bands; g0 += group) {
        const int g1 = std::min(bands, g0 + group);
#pragma omp parallel for schedule(static) if (parallel && g1 - g0 > 1)
        for (int band = g0; band < g1; ++band) {
            const std::int32_t a0 = 1 + band * kTile;
            const std::int32_t a1 = std::min(along + 1, a0 + kTile);
            for (std::int32_t c0 = 1; c0 <= across; c0 += kTile) {
                const std::int32_t c1 = std::min(across + 1, c0 + kTile);
                if (byColumns)
                    copyTile(a0, a1, c0, c1);
                else
                    copyTile(c0, c1, a0, a1);
            }
        }
        progress.setFraction(std::min<std::int64_t>(along, std::int64_t(g1) * kTile), along);
    }
    return picture;
}

QImage renderPicture(const EditorDocument& doc, RenderProgress order, Progress& progress)
{
    const DisplayTable table(doc.DisplayMin, doc.DisplayMax, doc.DisplayScale);
    if (doc.ActiveChannel == "rgb") {
        const ImagePlane* planes[] = {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
        return renderPlanes(planes, 3, doc.ImageWidth, doc.ImageHeight, table, order, progress);
    }
    const ImagePlane* planes[] = {&doc.LayerPlane};
    return renderPlanes(planes, 1, doc.ImageWidth, doc.ImageHeight, table, order, progress);
}

} // namespace orv
