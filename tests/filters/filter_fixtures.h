// Planes and selections shared by the filter tests.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "core/plane.h"
#include "document/windows/editor_window.h"
#include "support/editor_test.h"

namespace orv::test {

// Uniformly random 16-bit samples.
inline ImagePlane randomPlane(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> sample(0, 65535);
    return makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(sample(gen)); });
}

// The editor shows `plane` (w × h) alone as channel `channel`, the red plane holding it, fully
// selected.
inline void showSinglePlane(ImagePlane plane, int w, int h, const char* channel = "red")
{
    TForm11& doc = *Form11;
    doc.RedPlane = std::move(plane);
    doc.RedLoaded = true;
    doc.ChannelSize[1] = {w, h};
    doc.ImageWidth = w;
    doc.ImageHeight = h;
    doc.LayerPlane.shareFrom(doc.RedPlane);
    doc.ActiveChannel = channel;
    doc.SelectionMask = makeMask(w, h);
}

// Weights with whole runs of 0 and 255 (the block shortcuts) and scattered partial weights.
inline MaskPlane mixedSelection(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    MaskPlane m = makeMask(w, h, 255);
    const std::uint8_t partial[] = {0, 1, 127, 128, 254, 255};
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const int kind = (x / 3 + y / 40) % 4;
            if (kind == 1) m[x][y] = 0;
            if (kind == 2) m[x][y] = partial[gen() % 6];
        }
    return m;
}

// True when entries 0..w × 0..h of the two planes agree; else `where` names the first
// difference.
inline bool samePlanes(const ImagePlane& a, const ImagePlane& b, int w, int h, std::string& where)
{
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y)
            if (a[x][y] != b[x][y]) {
                std::ostringstream text;
                text << "(" << x << ", " << y << "): " << a[x][y] << " vs " << b[x][y];
                where = text.str();
                return false;
            }
    return true;
}

} // namespace orv::test
