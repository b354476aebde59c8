/*
 * Checks the region that PolygonRegion::Make builds from a digitised outline and a scale: which
 * whole-number points it holds, what bounds it reports and which outlines yield no region.
 */
#include "terrain/PolygonRegion.h"

#include <gtest/gtest.h>

namespace
{

TEST(PolygonRegion, TheLeftAndTopEdgesAreInsideTheRightAndBottomOnesOut)
{
    const auto region = PolygonRegion::Make({{100, 200, 0}, {110, 200, 0}, {110, 210, 0}, {100, 210, 0}}, 1.0f);
    ASSERT_TRUE(region);
    struct Case
    {
        int x, y;
        bool inside;
    };
    // The square from (100, 200) holds x from 100 to 109 and y from 200 to 209, so two squares
    // sharing an edge never both claim a point.
    for (const Case c : {Case{100, 200, true}, Case{109, 209, true}, Case{100, 205, true}, Case{105, 200, true},
                         Case{110, 205, false}, Case{105, 210, false}, Case{99, 205, false}, Case{105, 199, false}})
        EXPECT_EQ(region->Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(region->Bounds().left, 100);
    EXPECT_EQ(region->Bounds().right, 110);
}

TEST(PolygonRegion, AStarFilledByWindingKeepsItsCentre)
{
    // Traced point to point, the five-pointed star's middle is wound twice:
    // inside by the winding rule, outside by alternation.
    const std::vector<DigitisedPoint> star = {
        {500, 1000, 0}, {800, 100, 0}, {50, 650, 0}, {950, 650, 0}, {200, 100, 0}};
    const auto region = PolygonRegion::Make(star, 1.0f);
    ASSERT_TRUE(region);
    EXPECT_TRUE(region->Contains(500, 500));
    EXPECT_TRUE(region->Contains(500, 900)) << "a point of the star";
    // Within the star's bounds, which start at x = 50, but outside its outline, so a check of the
    // bounds alone would fail here.
    EXPECT_FALSE(region->Contains(100, 900));
}

TEST(PolygonRegion, PointsAreScaledAndTruncatedAndAnOutlineWithoutAreaMakesNone)
{
    // Divided by 10, 219 gives 21.9 and is cut to 21; rounding would make it 22.
    const auto cells = PolygonRegion::Make({{105, 209, 0}, {219, 209, 0}, {219, 309, 0}}, 10.0f);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->Bounds().left, 10);
    EXPECT_EQ(cells->Bounds().top, 20);
    EXPECT_EQ(cells->Bounds().right, 21);
    EXPECT_EQ(cells->Bounds().bottom, 30);

    EXPECT_FALSE(PolygonRegion::Make({{100, 100, 0}, {200, 200, 0}}, 1.0f));
    EXPECT_FALSE(PolygonRegion::Make({{100, 100, 0}, {200, 200, 0}, {300, 300, 0}}, 1.0f));
    // 100.5 and 100.9 are both cut to 100, which leaves the outline no width.
    EXPECT_FALSE(PolygonRegion::Make({{100, 100, 0}, {100.5f, 200, 0}, {100.9f, 300, 0}}, 1.0f)) << "one column";
}

} // namespace
