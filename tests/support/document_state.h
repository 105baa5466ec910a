// What a refused file must leave exactly as it was: the editor's size, channel, caption, colour
// planes, edited plane and both masks.
#pragma once

#include <QString>

#include <cstdint>

#include "core/plane.h"

namespace orv::test {

struct DocumentState {
    std::int32_t width = 0;
    std::int32_t height = 0;
    QString activeChannel;
    QString caption;
    bool redLoaded = false;
    ImagePlane red;
    ImagePlane green;
    ImagePlane blue;
    ImagePlane layer;
    MaskPlane selection;
    MaskPlane retouch;

    // The editor's document as it is now (planes copied).
    static DocumentState take();
};

// Expects the editor's document to be exactly `before`.
void expectUnchanged(const DocumentState& before);

// True when both planes have the same storage size and the same entries.
template <class T>
bool samePlane(const Plane<T>& a, const Plane<T>& b)
{
    if (a.columns() != b.columns() || a.rows() != b.rows()) return false;
    for (int x = 0; x < a.columns(); ++x)
        for (int y = 0; y < a.rows(); ++y)
            if (a[x][y] != b[x][y]) return false;
    return true;
}

} // namespace orv::test
