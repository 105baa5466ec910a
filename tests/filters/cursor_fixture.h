// Base fixture of the cursor read-out windows' tests: a 40 × 30 view at zoom 1:1 without shift,
// the view's cursor at `cursor`, no picked point and the statistics window's sample size 100.
#pragma once

#include <QPoint>
#include <QSpinBox>

#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/viewport_controls.h"
#include "filters/windows/statistics_window.h"
#include "support/editor_test.h"

namespace orv::test {

class CursorReadoutTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->Image1->setMinimumSize(1, 1);
        Form11->Image1->resize(40, 30);
        Form11->TrackBar1->setValue(10);
        Form11->ViewShiftX = Form11->ViewShiftY = 0;
        setViewCursorSource([this] { return cursor; });
        Form16->PointPicked = false;
        Form16->SpinEdit1->setValue(100);
    }
    void TearDown() override
    {
        setViewCursorSource({});
        Form16->SpinEdit1->setValue(100);
        EditorTest::TearDown();
    }

    QPoint cursor{0, 0};
};

} // namespace orv::test
