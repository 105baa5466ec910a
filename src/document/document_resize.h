// The one step every change of the image's size goes through: readers, new images, combining,
// transforms, binning, crops, resizing, rotation, frames and the exports of the analysis windows.
#pragma once

#include <cstdint>

struct EditorDocument;

namespace orv {

// Re-creates RetouchMask (cleared) and SelectionMask (255 over x 1..width, y 1..height) as
// (ImageWidth + 1) × (ImageHeight + 1): a new size starts with nothing painted and everything
// selected.
void resetMasks(EditorDocument& document);

// The image now has `width` × `height` pixels: ImageWidth and ImageHeight take the new size,
// LayerPlane is allocated for it with SetArraySize when `allocateLayer` (the samples that fit are
// kept; an operation that has already given LayerPlane its new storage passes false), and both
// masks are re-created for the new size. ColorSpace, the planes and the mode are the caller's.
void documentResized(EditorDocument& document, std::int32_t width, std::int32_t height, bool allocateLayer = true);

} // namespace orv
