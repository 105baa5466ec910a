#include "support/editor_test.h"

#include <QRadioButton>

#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"

namespace orv::test {

void EditorTest::SetUp()
{
    scriptedUi().clear();
    Form11->resetToCreationDefaults();
    // Tests build their own selection masks: in spot mode (the window's start) every redraw
    // would select the whole image again.
    Form88->RadioButton14->setChecked(true);
}

ImagePlane makePlane(int w, int h, const std::function<std::uint16_t(int, int)>& f)
{
    ImagePlane p(w + 1, h + 1);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) p[x][y] = f(x, y);
    return p;
}

bool samePixels(const ImagePlane& a, const ImagePlane& b, int w, int h)
{
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if (a[x][y] != b[x][y]) return false;
    return true;
}

MaskPlane makeMask(int w, int h, std::uint8_t m)
{
    MaskPlane mask(w + 1, h + 1);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) mask[x][y] = m;
    return mask;
}

} // namespace orv::test
