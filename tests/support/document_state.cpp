/*
 * Snapshots the shared editor window's document and later compares the editor against that
 * snapshot. take records the size, active channel, caption and red-loaded flag, and clones all six
 * planes and masks. Tests take a snapshot, run a window or script, then pass a snapshot to
 * expectUnchanged. That function reports every differing field with non-fatal expectations, so one
 * failing field does not hide the others.
 */
#include "support/document_state.h"

#include <gtest/gtest.h>

#include "document/windows/editor_window.h"

namespace orv::test {

DocumentState DocumentState::take()
{
    // Every plane is cloned, so later edits to the editor's planes leave the snapshot as taken.
    DocumentState s;
    s.width = Form11->ImageWidth;
    s.height = Form11->ImageHeight;
    s.activeChannel = Form11->ActiveChannel;
    s.caption = Form11->windowTitle();
    s.redLoaded = Form11->RedLoaded;
    s.red = Form11->RedPlane.clone();
    s.green = Form11->GreenPlane.clone();
    s.blue = Form11->BluePlane.clone();
    s.layer = Form11->LayerPlane.clone();
    s.selection = Form11->SelectionMask.clone();
    s.retouch = Form11->RetouchMask.clone();
    return s;
}

void expectUnchanged(const DocumentState& before)
{
    EXPECT_EQ(Form11->ImageWidth, before.width);
    EXPECT_EQ(Form11->ImageHeight, before.height);
    // ActiveChannel is converted with str() to match the QString stored in the snapshot.
    EXPECT_EQ(Form11->ActiveChannel.str(), before.activeChannel);
    EXPECT_EQ(Form11->windowTitle(), before.caption);
    EXPECT_EQ(Form11->RedLoaded, before.redLoaded);
    // samePlane also compares storage sizes, so a plane of a different size fails even if the
    // pixels it shares are equal.
    EXPECT_TRUE(samePlane(Form11->RedPlane, before.red)) << "RedPlane changed";
    EXPECT_TRUE(samePlane(Form11->GreenPlane, before.green)) << "GreenPlane changed";
    EXPECT_TRUE(samePlane(Form11->BluePlane, before.blue)) << "BluePlane changed";
    EXPECT_TRUE(samePlane(Form11->LayerPlane, before.layer)) << "LayerPlane changed";
    EXPECT_TRUE(samePlane(Form11->SelectionMask, before.selection)) << "SelectionMask changed";
    EXPECT_TRUE(samePlane(Form11->RetouchMask, before.retouch)) << "RetouchMask changed";
}

} // namespace orv::test
