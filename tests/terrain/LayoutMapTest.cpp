/*
 * Checks the scrollable plan view of a layout, from the ground it shows to the limits of
 * scrolling. The occupied cells plus a margin give an extent in metres, which is scaled to fit the
 * drawing area; zooming multiplies that scale, and the centre is held so that the area stays on
 * the extent. GetScale leaves the zoom out, so the tests multiply it in themselves.
 */
#include "terrain/LayoutMap.h"

#include "app/TrackDoc.h"

#include <gtest/gtest.h>

namespace
{

// Occupied columns 100 to 199 and rows 300 to 339: 2990 x 1390 m shown.
LayoutMap WideMap()
{
    return LayoutMap(OccupiedExtent{100, 300, 199, 339});
}

} // namespace

TEST(LayoutMapTest, ShowsTheOccupiedCellsWithAMarginCentred)
{
    const LayoutMap map = WideMap();
    // Cells are 10 m wide and the margin is 495 m: column 100 starts at 1000, less 495 is 505;
    // column 199 ends at 2000, plus 495 is 2495.
    EXPECT_FLOAT_EQ(map.GetMinX(), 505.0f);
    EXPECT_FLOAT_EQ(map.GetMaxX(), 2495.0f);
    EXPECT_FLOAT_EQ(map.GetCentreX(), 1500.0f);
    EXPECT_FLOAT_EQ(map.GetMinY(), 2505.0f);
    EXPECT_FLOAT_EQ(map.GetMaxY(), 3895.0f);
    EXPECT_DOUBLE_EQ(map.GetScale(), 480.0 / 1990.0);

    // An empty layout shows the ground round the zero point.
    auto document = cTrackDoc::MakeTemporary();
    const LayoutMap empty(GetOccupiedExtent(*document));
    // These are the limits that cell 0 alone would give, 0 - 495 and 10 + 495, so the extent has a
    // size and the scale stays finite.
    EXPECT_FLOAT_EQ(empty.GetMinX(), -495.0f);
    EXPECT_FLOAT_EQ(empty.GetMaxY(), 505.0f);
    EXPECT_GT(empty.GetScale(), 0.0);
}

TEST(LayoutMapTest, LayoutPointsFallOnTheAreaWithNorthUp)
{
    LayoutMap map = WideMap();
    map.Resize(400, 200);
    map.ZoomIn();
    const double perMetre = map.GetScale() * 2.0;
    const platform::ViewMapping mapping = map.GetMapping();
    struct Case
    {
        float x;
        float y;
    };
    for (const Case& c : {Case{1500, 3200}, Case{1400, 3250}, Case{1700, 3000}})
    {
        float px = c.x;
        float py = c.y;
        map.LayoutToWindow(px, py);
        // Offsets run from the middle of the 400 x 200 area. Y is subtracted because canvas rows
        // grow downwards: a point 50 m north of the centre lies above row 100.
        EXPECT_NEAR(px, (c.x - map.GetCentreX()) * perMetre + 200, 1e-3) << c.x;
        EXPECT_NEAR(py, 100 - (c.y - map.GetCentreY()) * perMetre, 1e-3) << c.y;
        double mx = c.x;
        double my = c.y;
        mapping.ToCanvas(mx, my);
        EXPECT_NEAR(mx, px, 1e-2);
        EXPECT_NEAR(my, py, 1e-2);
    }
}

TEST(LayoutMapTest, BarsAreEnabledOnlyWhileTheExtentOutgrowsTheArea)
{
    LayoutMap map = WideMap();
    map.Resize(400, 200);
    // The scale fits the whole extent: neither bar has anything to scroll.
    LayoutMap::Bars bars = map.SetScrollRanges();
    EXPECT_FALSE(bars.horizontal.enabled);
    EXPECT_FALSE(bars.vertical.enabled);

    bars = map.ZoomIn();
    const double perMetre = map.GetScale() * 2.0;
    EXPECT_TRUE(bars.horizontal.enabled);
    // The range is the extent in whole pixels less the area, so the last position brings the far
    // edge of the extent to the edge of the area.
    EXPECT_EQ(bars.horizontal.range, static_cast<int>(1990 * perMetre) - 400);
    EXPECT_EQ(bars.vertical.range, static_cast<int>(1390 * perMetre) - 200);
    EXPECT_TRUE(bars.vertical.enabled);

    map.ZoomOut();
    bars = map.ZoomOut();
    EXPECT_FALSE(bars.horizontal.enabled);
    EXPECT_FALSE(bars.vertical.enabled);
}

TEST(LayoutMapTest, ScrollingKeepsTheAreaInsideTheExtent)
{
    struct Case
    {
        const char* name;
        bool horizontal;
        LayoutMap::Scroll request;
        int position;
        // Where the centre ends, in visible widths or heights from the
        // west or north edge.
        double fromEdge;
    };
    // An area of the extent's shape zoomed in four times: a quarter of the
    // extent shows each way.
    const Case cases[] = {
        {"to the start: the west edge", true, LayoutMap::Scroll::Start, 0, 0.5},
        {"to the end: the east edge", true, LayoutMap::Scroll::End, 0, 3.5},
        {"to the top: the north edge", false, LayoutMap::Scroll::Start, 0, 0.5},
        {"to the bottom: the south edge", false, LayoutMap::Scroll::End, 0, 3.5},
        {"a page right", true, LayoutMap::Scroll::PageForward, 0, 3.0},
        {"a page up", false, LayoutMap::Scroll::PageBack, 0, 1.0},
        {"the thumb at 0", true, LayoutMap::Scroll::Thumb, 0, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LayoutMap map = WideMap();
        // 398 x 278 is the 1990 x 1390 m extent at 0.2 pixels a metre. Two zooms make it 0.8, so
        // 398 pixels show 497.5 m, a quarter of the width. The centre starts at 2.0 visible widths
        // and can run from 0.5 to 3.5.
        map.Resize(398, 278);
        map.ZoomIn();
        map.ZoomIn();
        const LayoutMap::Bars bars = c.horizontal ? map.ScrollHorizontal(c.request, c.position)
                                                  : map.ScrollVertical(c.request, c.position);
        const double perMetre = map.GetScale() * 4.0;
        if (c.horizontal)
        {
            const double visible = 398 / perMetre;
            EXPECT_NEAR(map.GetCentreX(), map.GetMinX() + c.fromEdge * visible, 1.0);
            // The bar position is the area's left edge in pixels, half a width before the centre:
            // 3.5 gives 3 x 398 = 1194.
            EXPECT_NEAR(bars.horizontal.position, (c.fromEdge - 0.5) * 398, 2.0);
        }
        else
        {
            const double visible = 278 / perMetre;
            EXPECT_NEAR(map.GetCentreY(), map.GetMaxY() - c.fromEdge * visible, 1.0);
            EXPECT_NEAR(bars.vertical.position, (c.fromEdge - 0.5) * 278, 2.0);
        }
    }
}

TEST(LayoutMapTest, AFollowedCentreBeyondTheExtentStopsAtTheNearestAllowed)
{
    LayoutMap map = WideMap();
    map.Resize(400, 200);
    map.ZoomIn();
    map.SetCentre(99999.0f, -5.0f);
    map.UpdateScrollBars();
    const double perMetre = map.GetScale() * 2.0;
    // Half the visible area must still fit beyond the centre, so it stops 200 pixels' worth of
    // metres short of the east edge and 100 short of the south.
    EXPECT_NEAR(map.GetCentreX(), map.GetMaxX() - 200 / perMetre, 1e-2);
    EXPECT_NEAR(map.GetCentreY(), map.GetMinY() + 100 / perMetre, 1e-2);
}
