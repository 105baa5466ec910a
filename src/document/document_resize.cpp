#include "document/document_resize.h"

#include <algorithm>

#include "document/editor_document.h"

namespace orv {

void resetMasks(EditorDocument& document)
{
    const std::int32_t w = document.ImageWidth;
    const std::int32_t h = document.ImageHeight;
    document.RetouchMask = TMaskPlane(w + 1, h + 1);
    document.SelectionMask = TMaskPlane(w + 1, h + 1);
    for (std::int32_t x = 1; x <= w; ++x) std::fill_n(document.SelectionMask[x] + 1, h, std::uint8_t(255));
}

void documentResized(EditorDocument& document, std::int32_t width, std::int32_t height, bool allocateLayer)
{
    document.ImageWidth = width;
    document.ImageHeight = height;
    if (allocateLayer) document.SetArraySize(width, height);
    resetMasks(document);
}

} // namespace orv
