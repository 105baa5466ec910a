// The editor's geometry commands: mirrors and quarter turns of the edited plane or of the three
// colour planes. Free rotation is the "Free Rotate " window's.

#include <array>
#include <utility>

#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "pixelops/geometry.h"

namespace {

// Colour plane 1, 2 or 3; nullptr for any other index.
TImagePlane* colourPlane(TForm11& e, std::uint8_t index)
{
    switch (index) {
    case 1: return &e.RedPlane;
    case 2: return &e.GreenPlane;
    case 3: return &e.BluePlane;
    default: return nullptr;
    }
}

// Colour plane `index` turned by a quarter into a plane of its own; empty when there is no such
// plane or it does not hold its ChannelSize entry.
TImagePlane turnedColourPlane(TForm11& e, std::uint8_t index, bool clockwise)
{
    const TImagePlane* plane = colourPlane(e, index);
    if (!plane) return {};
    const TPlaneSize size = e.ChannelSize[index];
    auto gauge = e.toneGauge();
    return orv::turnPlane(*plane, size.width, size.height, clockwise, gauge);
}

// Puts a turned plane in place of colour plane `index` and swaps its entry's width and height.
void installTurnedColourPlane(TForm11& e, std::uint8_t index, TImagePlane&& turned)
{
    if (turned.empty()) return;
    *colourPlane(e, index) = std::move(turned);
    std::swap(e.ChannelSize[index].width, e.ChannelSize[index].height);
}

// The image has `width` × `height` pixels after a turn; a new size goes through the document's
// resize step (the masks follow it), LayerPlane keeps the storage the turn gave it.
void takeTurnedSize(TForm11& e, std::int32_t width, std::int32_t height)
{
    if (width != e.ImageWidth || height != e.ImageHeight) orv::documentResized(e, width, height, false);
}

void flipImage(TForm11& e, std::uint8_t mode)
{
    if (e.ActiveChannel == "rgb") {
        for (std::uint8_t index = 1; index <= 3; ++index) e.flip(index, mode);
    } else {
        auto gauge = e.toneGauge();
        orv::flipPlane(e.LayerPlane, e.ImageWidth, e.ImageHeight, mode == 0, gauge);
    }
    e.drawimage();
}

void turnImage(TForm11& e, bool clockwise)
{
    if (e.ActiveChannel == "rgb") {
        // Every new plane exists before the first one is replaced, so a failed allocation leaves
        // the image as it was.
        std::array<TImagePlane, 4> turned;
        for (std::uint8_t index = 1; index <= 3; ++index) turned[index] = turnedColourPlane(e, index, clockwise);
        const bool redTurned = !turned[1].empty();
        for (std::uint8_t index = 1; index <= 3; ++index) installTurnedColourPlane(e, index, std::move(turned[index]));
        if (redTurned) takeTurnedSize(e, e.ChannelSize[1].width, e.ChannelSize[1].height);
    } else {
        const std::int32_t w = e.ImageWidth, h = e.ImageHeight;
        auto gauge = e.toneGauge();
        TImagePlane layer = orv::turnPlane(e.LayerPlane, w, h, clockwise, gauge);
        if (!layer.empty()) {
            e.LayerPlane = std::move(layer);
            takeTurnedSize(e, h, w);
        }
    }
    e.drawimage();
}

} // namespace

void TForm11::flip(std::uint8_t index, std::uint8_t mode)
{
    TImagePlane* plane = colourPlane(*this, index);
    if (!plane || mode > 1) return;
    auto gauge = toneGauge();
    orv::flipPlane(*plane, ChannelSize[index].width, ChannelSize[index].height, mode == 0, gauge);
}

void TForm11::rotate(std::uint8_t index, std::uint8_t mode)
{
    if (mode > 1) return;
    installTurnedColourPlane(*this, index, turnedColourPlane(*this, index, mode == 1));
}

void TForm11::Horizontal1Click() { flipImage(*this, 0); }
void TForm11::Vertical1Click() { flipImage(*this, 1); }
void TForm11::CCW90deg1Click() { turnImage(*this, false); }
void TForm11::CWClockwise1Click() { turnImage(*this, true); }
