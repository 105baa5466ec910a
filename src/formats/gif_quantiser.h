// Colour reduction of an 8-bit picture to a palette of at most 256 colours, for GIF files.
//
// A picture of at most 256 distinct colours keeps them all: its palette lists them in the order
// they first occur (row 0 first, each row from the left) and every pixel keeps its colour, so
// grey pictures are written without loss. A picture of more colours gets a palette by median cut
// on a histogram of 5 bits per channel (each palette colour the mean of the pixels of its box,
// rounded halves to even) and is mapped with Floyd–Steinberg error diffusion (7/16 right, 3/16
// below left, 5/16 below, 1/16 below right; rows from the top, each from the left), each
// diffused colour taking the palette colour nearest to the centre of its 5-bit cell.
//
// One colour may be kept exact (a transparent colour): when the picture holds it, one palette
// entry is that colour, every pixel of that colour takes it, no other pixel does, and no error
// is diffused into or out of those pixels. The result does not depend on the number of threads.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace orv {

struct PaletteColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const PaletteColour&) const = default;
};

struct QuantiseOptions {
    // The colour to keep exact, if any.
    std::optional<PaletteColour> keepExact;
};

struct IndexedPicture {
    int width = 0;
    int height = 0;
    // Palette index of every pixel, row 0 (the top) first, `width` per row.
    std::vector<std::uint8_t> indices;
    // 1 to 256 colours.
    std::vector<PaletteColour> palette;
    // The palette index of the colour kept exact; −1 when none was asked for or the picture does
    // not hold it.
    int exactIndex = -1;
};

// The indexed form of `picture` (Format_RGB888 and the 32-bit formats are read directly, other
// formats are converted to 8-bit red, green, blue first).
IndexedPicture quantisePicture(const QImage& picture, const QuantiseOptions& options = {});

} // namespace orv
