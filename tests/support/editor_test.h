// Base fixture for tests that use the editor's document: every test starts with the document
// as the editor creates it, no recorded messages, and the Selection window in custom mode (so
// that a redraw keeps the mask a test built).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/plane.h"
#include "support/scripted_ui.h"

namespace orv::test {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// A plane of w × h samples with the storage an image plane has ((w + 1) × (h + 1)), sample
// (x, y) = f(x, y) for x = 1..w, y = 1..h.
ImagePlane makePlane(int w, int h, const std::function<std::uint16_t(int, int)>& f);

// True when samples x = 1..w, y = 1..h of both planes are equal (whatever their storage sizes).
bool samePixels(const ImagePlane& a, const ImagePlane& b, int w, int h);

// A selection mask of w × h with every weight m.
MaskPlane makeMask(int w, int h, std::uint8_t m = 255);

} // namespace orv::test
