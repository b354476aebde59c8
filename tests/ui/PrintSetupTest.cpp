/*
 * Checks the arithmetic of printing a plan over several sheets: the page count in one direction
 * for the count typed in the other, the one scale that fits the area, the page a plan point falls
 * on, and the bounds taken from a document. A PrintSetup is given an area and page counts;
 * BeginPrinting works out page size and scale in it and returns the number of pages. PlanToPage
 * reads that setup, so BeginPrinting comes first.
 */
#include "ui/PrintSetup.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"

#include <gtest/gtest.h>

TEST(PrintSetupTest, PageCountsKeepTheAreaInProportion)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        // Passed to both functions, as pages across for the one and pages down for the other. The
        // results fit the typed count times the ratio of the sides, plus one: for 200 x 100 and 2
        // typed, 2 x 100 / 200 + 1 is 2 down and 2 x 200 / 100 + 1 is 5 across. Zero typed counts
        // as one, and a side of zero or less gives one page.
        int typed;
        int down;
        int across;
    };
    const Case cases[] = {
        {"square, one across", 100, 100, 1, 2, 2},
        {"square, three across", 100, 100, 3, 4, 4},
        {"twice as wide", 200, 100, 2, 2, 5},
        {"no width", 0, 100, 3, 1, 1},
        {"no height", 100, 0, 3, 1, 1},
        {"negative width", -50, 100, 3, 1, 1},
        {"typed as zero", 100, 100, 0, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PagesDownFor(c.width, c.height, c.typed), c.down);
        EXPECT_EQ(PagesAcrossFor(c.width, c.height, c.typed), c.across);
    }
}

TEST(PrintSetupTest, OneScaleFitsTheAreaOnThePages)
{
    struct Case
    {
        const char* name;
        int xMax;
        int yMax;
        int across;
        int down;
        // The smaller of the two ratios of paper to plan, used both ways. For 2000 x 100 on 1 x 5
        // pages the width gives 1000 / 2000 = 0.5 and the height 5000 / 100 = 50, so 0.5 is taken.
        float scale;
        int pages;
    };
    // Pages of 1000 x 1100 device pixels: 1000 x 1000 of plan below the
    // header band; the area starts at (0, 0).
    const Case cases[] = {
        {"square on two pages down", 1000, 1000, 1, 2, 1.0f, 2},
        {"wide area over many pages down is scaled by its width", 2000, 100, 1, 5, 0.5f, 5},
        {"tall area is scaled by its height", 100, 4000, 2, 2, 0.5f, 4},
        {"pages typed as zero count as one", 1000, 1000, 0, 0, 1.0f, 1},
        {"an area without width or height", 0, 0, 1, 1, 1000.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrintSetup setup;
        setup.XMax = c.xMax;
        setup.YMax = c.yMax;
        setup.PagesAcross = c.across;
        setup.PagesDown = c.down;
        EXPECT_EQ(BeginPrinting(setup, 1000, 1100), c.pages);
        EXPECT_EQ(setup.PageWidth, 1000);
        EXPECT_EQ(setup.PageHeight, 1000);
        EXPECT_FLOAT_EQ(setup.ScaleX, c.scale);
        EXPECT_FLOAT_EQ(setup.ScaleY, c.scale);
    }
}

TEST(PrintSetupTest, PlanPointsFallOnTheirPages)
{
    // 200 x 200 m at one pixel a metre over 2 x 2 pages of 100 x 100.
    PrintSetup setup;
    setup.XMax = 200;
    setup.YMax = 200;
    setup.PagesAcross = 2;
    setup.PagesDown = 2;
    ASSERT_EQ(BeginPrinting(setup, 100, 200), 4);
    struct Case
    {
        const char* name;
        float x;
        float y;
        int page;
        bool onPage;
        float pageX;
        // Counted downward from the top of the sheet, past a header band of 100. Plan y 190 is 10
        // below the area's upper edge at 200 and gives 110; y 50 is 150 below it, 50 into the
        // second row, and gives 150.
        float pageY;
    };
    const Case cases[] = {
        {"north-west corner on page 1", 10, 190, 1, true, 10, 110},
        {"north-east quarter is page 2", 150, 150, 2, true, 50, 150},
        {"south-west quarter is page 3", 50, 50, 3, true, 50, 150},
        {"south-east quarter is page 4", 150, 50, 4, true, 50, 150},
        {"a point of page 2 seen from page 1", 150, 150, 1, false, 150, 150},
        {"just west of the area still counts on the first column", -0.5f, 190, 1, true, -0.5f, 110},
        {"far beyond every page", 1e12f, 190, 1, false, 1e12f, 110},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrintInfo info;
        info.currentPage = c.page;
        info.maxPage = 4;
        float pageX = 0.0f;
        float pageY = 0.0f;
        // The position is worked out for a point off the page too: seen from page 1, x 150 stays
        // 150, beyond the page's width of 100.
        EXPECT_EQ(PlanToPage(c.x, c.y, pageX, pageY, info, setup), c.onPage);
        EXPECT_FLOAT_EQ(pageX, c.pageX);
        EXPECT_FLOAT_EQ(pageY, c.pageY);
    }
}

TEST(PrintSetupTest, AnEmptyLayoutPrintsASmallAreaRoundTheZeroPoint)
{
    auto document = cTrackDoc::MakeTemporary();
    PrintSetup setup;
    SetBoundsToLayout(setup, *document);
    EXPECT_EQ(setup.XMin, -5);
    EXPECT_EQ(setup.XMax, 15);
    EXPECT_EQ(setup.YMin, -5);
    EXPECT_EQ(setup.YMax, 15);

    // A label alone counts as layout. The bounds then lie 10 either side of 1005 and 2005 and no
    // longer take in the zero point.
    document->GetCell(1005.0f, 2005.0f, true)->SetLabel("Here");
    SetBoundsToLayout(setup, *document);
    EXPECT_EQ(setup.XMin, 995);
    EXPECT_EQ(setup.XMax, 1015);
    EXPECT_EQ(setup.YMin, 1995);
    EXPECT_EQ(setup.YMax, 2015);
}
