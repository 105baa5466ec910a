/*
 * Allocates every plane a new size needs in the constructor and moves them into the document in
 * apply(), which allocates nothing. resetMasks and documentResized each build and apply a resize
 * at once; resetMasks keeps the current size and leaves LayerPlane alone.
 */
#include "document/document_resize.h"

#include <algorithm>

#include "document/editor_document.h"

namespace orv {

DocumentResize::DocumentResize(const EditorDocument& document, std::int32_t width, std::int32_t height,
                               bool allocateLayer)
    : width_(width), height_(height), allocateLayer_(allocateLayer)
{
    if (allocateLayer) {
        // A plane of its own for the new size with the samples that fit: the document's plane
        // stays as it is until apply().
        layer_.shareFrom(document.LayerPlane);
        layer_.allocate(width + 10, height + 10);
    }
    retouch_.allocate(width + 1, height + 1);
    selection_.allocate(width + 1, height + 1);
    // Column 0 and row 0 stay 0: x runs 1..width and each column's fill starts at entry 1, so a 2
    // × 2 image gets 255 at (1..2, 1..2) of its 3 × 3 mask.
    for (std::int32_t x = 1; x <= width; ++x) std::fill_n(selection_[x] + 1, height, std::uint8_t(255));
}

void DocumentResize::apply(EditorDocument& document) noexcept
{
    if (allocateLayer_) document.LayerPlane = std::move(layer_);
    document.RetouchMask = std::move(retouch_);
    document.SelectionMask = std::move(selection_);
    document.ImageWidth = width_;
    document.ImageHeight = height_;
}

void resetMasks(EditorDocument& document)
{
    DocumentResize(document, document.ImageWidth, document.ImageHeight, false).apply(document);
}

void documentResized(EditorDocument& document, std::int32_t width, std::int32_t height, bool allocateLayer)
{
    DocumentResize(document, width, height, allocateLayer).apply(document);
}

} // namespace orv
