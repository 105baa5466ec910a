// The program's window set for the benchmarks that drive the editor and its windows.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>

#include "core/plane.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "frame/window_set.h"

namespace orv::bench {

// Creates the window set on the first call, with a program folder of its own that lasts until the
// benchmark ends; true on that first call, false on every later one.
inline bool createWindowsOnce()
{
    static bool created = false;
    if (created) return false;
    created = true;
    static QTemporaryDir home;
    qputenv("ORVANTICA_HOME", home.path().toLocal8Bit());
    createWindowSet();
    return true;
}

// A plane of w × h samples with the storage of an image plane, filled with the benchmarks'
// spread of values; `salt` makes the planes of one image differ.
inline void fillBenchPlane(orv::ImagePlane& p, int w, int h, int salt)
{
    p.allocate(w + 1, h + 1);
    for (int x = 1; x <= w; ++x) {
        std::uint16_t* column = p[x];
        for (int y = 1; y <= h; ++y)
            column[y] = static_cast<std::uint16_t>((x * 37 + y * 11 + salt * 4099) * 2654435761u >> 16);
    }
}

// The editor showing a w × h colour image in RGB, fully selected, in a viewWidth × viewHeight
// view, taking no undo snapshots.
inline void loadBenchColourImage(int w, int h, int viewWidth, int viewHeight)
{
    fillBenchPlane(Form11->RedPlane, w, h, 1);
    fillBenchPlane(Form11->GreenPlane, w, h, 2);
    fillBenchPlane(Form11->BluePlane, w, h, 3);
    for (int c = 1; c <= 3; ++c) Form11->ChannelSize[c] = {w, h};
    Form11->RedLoaded = Form11->GreenLoaded = Form11->BlueLoaded = true;
    Form11->ImageWidth = w;
    Form11->ImageHeight = h;
    Form11->ActiveChannel = "rgb";
    Form11->CompositeView = true;
    Form11->ColorSpace = "RGB";
    Form11->SelectionMask.allocate(w + 1, h + 1);
    Form11->SelectionMask.fill(255);
    Form11->Image1->setMinimumSize(1, 1);
    Form11->Image1->resize(viewWidth, viewHeight);
    Form11->LinkColors();
    Form11->undoSnapshot = [] {};
}

} // namespace orv::bench
