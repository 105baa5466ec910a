// Fixture for tests of the editor's document and redraw: the document as the editor creates it,
// the redraw's controls at their start values, a small view, and helpers that load planes.
#pragma once

#include <QRgb>

class QRadioButton;

#include <cstdint>
#include <functional>

#include "support/editor_test.h"

namespace orv::test {

class EditorViewTest : public EditorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Resizes the view to w × h and re-creates the off-screen bitmaps.
    static void setViewSize(int w, int h);
    // Loads one colour plane (1 red, 2 green, 3 blue) of w × h with sample (x, y) = f(x, y).
    static void loadChannel(int channel, int w, int h, const std::function<std::uint16_t(int, int)>& f);
    // Shows a single-plane image of w × h in LayerPlane as the red channel.
    static void loadSinglePlane(int w, int h, const std::function<std::uint16_t(int, int)>& f);
    // Shows a colour image whose planes are f(x, y) plus 0, 1 and 2.
    static void loadColour(int w, int h, const std::function<std::uint16_t(int, int)>& f);
    // Screen colour of view pixel (c, r) and overview pixel (c, r) as 0xRRGGBB.
    static std::uint32_t viewPixel(int c, int r);
    static std::uint32_t overviewPixel(int c, int r);
    // Number of undo snapshots the redraws took since SetUp.
    int snapshots = 0;
};

// A checked radio button that may be unchecked again from code.
void setRadio(QRadioButton* button, bool on);

} // namespace orv::test
