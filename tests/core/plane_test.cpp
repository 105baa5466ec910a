// Plane storage: layout, sharing, detaching on allocation and deep copies.

#include <gtest/gtest.h>

#include "core/plane.h"

using namespace orv;

// Indexing is p[column][row]; a reallocation keeps each value whose position fits both sizes and
// zero-fills the rest, so 32 at column 3 is lost once the plane is two columns wide and stays lost
// when it widens again.
TEST(Plane, AllocationZeroFillsAndKeepsWhatFits)
{
    ImagePlane p(4, 3);
    EXPECT_EQ(p.columns(), 4);
    EXPECT_EQ(p.rows(), 3);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_EQ(p[x][y], 0);
    p[1][1] = 11;
    p[3][2] = 32;
    p.allocate(2, 5);  // narrower, taller
    EXPECT_EQ(p[1][1], 11);
    EXPECT_EQ(p[1][4], 0);
    p.allocate(4, 3);
    EXPECT_EQ(p[1][1], 11);
    EXPECT_EQ(p[3][2], 0);  // was cut off by the narrower allocation
}

// Storage is column-major: a column's rows are adjacent and consecutive columns start rows()
// apart, here 4.
TEST(Plane, ColumnsAreContiguous)
{
    ImagePlane p(3, 4);
    p[2][0] = 1;
    p[2][3] = 2;
    EXPECT_EQ(&p[2][3] - &p[2][0], 3);
    EXPECT_EQ(&p[2][0] - &p[1][0], 4);
}

TEST(Plane, SharedStorageIsSeenThroughBothUntilAllocationSeparates)
{
    ImagePlane red(6, 6);
    ImagePlane layer;
    layer.shareFrom(red);
    EXPECT_TRUE(layer.sharesWith(red));
    layer[5][5] = 1234;
    EXPECT_EQ(red[5][5], 1234);

    layer.allocate(6, 6);  // same size, but an allocation always gives storage of its own
    EXPECT_FALSE(layer.sharesWith(red));
    EXPECT_EQ(layer[5][5], 1234);
    layer[5][5] = 1;
    EXPECT_EQ(red[5][5], 1234);
}

// With no other plane sharing it, a same-size allocation keeps the buffer and its contents in
// place.
TEST(Plane, AllocationOfTheSoleOwnerKeepsItsStorage)
{
    ImagePlane p(5, 5);
    const auto* before = p.data();
    p[2][2] = 7;
    p.allocate(5, 5);
    EXPECT_EQ(p.data(), before);
    EXPECT_EQ(p[2][2], 7);
}

TEST(Plane, CloneIsIndependentAndMoveTransfers)
{
    ImagePlane a(3, 3);
    a[1][2] = 9;
    ImagePlane b = a.clone();
    b[1][2] = 10;
    EXPECT_EQ(a[1][2], 9);
    EXPECT_FALSE(a.sharesWith(b));

    ImagePlane c = std::move(a);
    EXPECT_EQ(c[1][2], 9);
    EXPECT_TRUE(a.empty());
}

TEST(Plane, ReleaseAndDegenerateSizes)
{
    ImagePlane p(3, 3);
    p.release();
    EXPECT_TRUE(p.empty());
    EXPECT_EQ(p.columns(), 0);
    // A negative size leaves the plane empty, so contains rejects even (0, 0); for a 2 × 2 mask,
    // column 2 is already outside.
    p.allocate(-4, 10);
    EXPECT_TRUE(p.empty());
    EXPECT_FALSE(p.contains(0, 0));
    MaskPlane m(2, 2);
    EXPECT_TRUE(m.contains(1, 1));
    EXPECT_FALSE(m.contains(2, 1));
}
