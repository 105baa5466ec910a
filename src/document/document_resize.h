// The one step every change of the image's size goes through: readers, new images, combining,
// transforms, binning, crops, resizing, rotation, frames and the exports of the analysis windows.
#pragma once

#include <cstdint>

#include "core/plane.h"

struct EditorDocument;

namespace orv {

// A change of the image's size, prepared before the document changes: making the object
// allocates everything the new size needs (both masks, and LayerPlane when asked), and throws
// std::bad_alloc, with nothing of the document changed, when memory runs out. apply() then gives
// the document the new size without allocating anything, so a command that prepares its resize
// together with its new planes either changes the document completely or not at all.
class DocumentResize {
public:
    // For an image of `width` × `height`: RetouchMask cleared and SelectionMask 255 over x
    // 1..width, y 1..height, both (width + 1) × (height + 1); with `allocateLayer`, LayerPlane
    // (width + 10) × (height + 10) keeping the samples that fit, as SetArraySize gives it.
    DocumentResize(const EditorDocument& document, std::int32_t width, std::int32_t height, bool allocateLayer);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Puts the prepared planes in place and sets ImageWidth and ImageHeight last. Once only.
    void apply(EditorDocument& document) noexcept;

private:
    std::int32_t width_;
    std::int32_t height_;
    bool allocateLayer_;
    TImagePlane layer_;
    TMaskPlane retouch_;
    TMaskPlane selection_;
};

// Re-creates RetouchMask (cleared) and SelectionMask (255 over x 1..width, y 1..height) as
// (ImageWidth + 1) × (ImageHeight + 1): a new size starts with nothing painted and everything
// selected. Both are allocated before either is replaced.
void resetMasks(EditorDocument& document);

// The image now has `width` × `height` pixels: ImageWidth and ImageHeight take the new size,
// LayerPlane is allocated for it as SetArraySize does when `allocateLayer` (the samples that fit
// are kept; an operation that has already given LayerPlane its new storage passes false), and
// both masks are re-created for the new size (DocumentResize, made and applied at once).
// ColorSpace, the planes and the mode are the caller's.
void documentResized(EditorDocument& document, std::int32_t width, std::int32_t height, bool allocateLayer = true);

} // namespace orv
