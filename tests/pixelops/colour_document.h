// A colour image in the editor's document for the colour tests, and the files that hand planes to
// the reference checks.
#pragma once

#include <QString>
#include <QTextStream>

#include <array>
#include <cstdint>
#include <functional>

#include "core/plane.h"
#include "support/editor_test.h"

namespace orv::test {

using Sample = std::function<std::uint16_t(int, int)>;

// Makes a w × h colour image the document (colour mode, loaded, sizes set) with the given
// selection weight everywhere.
void loadColourImage(int w, int h, const Sample& red, const Sample& green, const Sample& blue,
                     std::uint8_t weight = 255);

// The document's three colour planes, copied.
std::array<ImagePlane, 3> colourPlanesNow();

// Writes `name`.bin for a reference check: int32 w and h, the weights (uint8), the three planes
// before and the three planes after (uint16), each column by column from x = 1, bottom to top;
// adds "name params" to the index.
void writeColourCase(const QString& folder, const QString& name, const QString& params, int w, int h,
                     const MaskPlane& mask, const std::array<ImagePlane, 3>& before,
                     const std::array<ImagePlane, 3>& after, QTextStream& index);

} // namespace orv::test
