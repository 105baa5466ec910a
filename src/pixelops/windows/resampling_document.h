// How the size operations (binning, crop, resize, expansion) reach the editor's document: the planes
// of the current mode with their size, the refusals they show, and giving the document its new size
// or its new planes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/plane.h"
#include "document/document_resize.h"
#include "pixelops/resampling.h"

class TForm11;

namespace orv {

// The planes treated in the editor's current mode and their common size: LayerPlane with
// ImageWidth × ImageHeight in single-channel mode, the three colour planes with ChannelSize entry 1 in
// colour mode (ActiveChannel "rgb").
struct ModePlanes {
    std::array<ImagePlane*, 3> planes{};
    int count = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool colour = false;

    PlaneList list() const { return {planes.data(), static_cast<std::size_t>(count)}; }
    ConstPlaneList sources() const { return {planes.data(), static_cast<std::size_t>(count)}; }
    explicit operator bool() const { return count > 0; }
};

// The size the operations of the current mode work on (ChannelSize entry 1 in colour mode, else
// ImageWidth × ImageHeight), without any check of the planes.
TPlaneSize modeSize(const TForm11& editor);

// The planes of the current mode; none (count 0) when they do not hold an image of at least 1 × 1.
// In colour mode, incomplete colour planes are refused with the program's message about them.
ModePlanes modePlanes(TForm11& editor);

// Shows the warning "The result would be an empty image."; false.
bool refuseEmptyResult();

// True, after the error "Image too large!", when an image of `size` is beyond what the readers accept
// (sides, memory); the caller then changes nothing.
bool refuseTooLarge(WideSize size);

// The planes of `mode` were rewritten in place to the size of `resize` (binning, crop), which was
// prepared, without LayerPlane, before they were touched: in colour mode the three ChannelSize
// entries take the size; the image takes it through `resize`, LayerPlane keeping its storage.
void takeReducedSize(TForm11& editor, const ModePlanes& mode, DocumentResize& resize);

// Gives the document the new planes of width × height made from those of `mode`: LayerPlane in
// single-channel mode, the three colour planes (and a cleared LayerPlane of the new size) in colour
// mode, with the ChannelSize entries and the image size. Every new plane and both masks exist before
// the first plane is replaced: out of memory leaves the document as it was.
void installNewPlanes(TForm11& editor, const ModePlanes& mode, std::vector<ImagePlane>&& planes,
                      std::int32_t width, std::int32_t height);

} // namespace orv
