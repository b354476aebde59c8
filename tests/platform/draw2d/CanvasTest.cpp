/*
 * Checks drawing on a Canvas by looking at single pixels, and the mapping from plane to canvas
 * coordinates. A Canvas either has its own image, white at first and readable through GetPixel, or
 * draws onto a cairo target handed in, whose pixels have to be read from the surface. Pen, text
 * colour, clip and current point stay set between calls, so what a drawing call does depends on
 * the calls before it.
 */
#include "platform/draw2d/Canvas.h"

#include "platform/draw2d/ViewMapping.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace
{

constexpr platform::Colour White{255, 255, 255};
constexpr platform::Colour Black{0, 0, 0};
constexpr platform::Colour Red{255, 0, 0};

} // namespace

TEST(CanvasTest, StartsWhiteAndAnswersNoPixelOutside)
{
    platform::Canvas canvas(20, 10);
    EXPECT_EQ(canvas.GetWidth(), 20);
    EXPECT_EQ(canvas.GetHeight(), 10);
    EXPECT_EQ(canvas.GetPixel(0, 0), White);
    EXPECT_EQ(canvas.GetPixel(19, 9), White);
    // Columns run from 0 to 19 and rows from 0 to 9. Outside them GetPixel gives an empty result,
    // not a colour.
    EXPECT_FALSE(canvas.GetPixel(20, 0));
    EXPECT_FALSE(canvas.GetPixel(0, -1));
    canvas.Clear(Red);
    EXPECT_EQ(canvas.GetPixel(7, 7), Red);
}

TEST(CanvasTest, LinesCoverWholePixelsInThePen)
{
    platform::Canvas canvas(20, 20);
    canvas.MoveTo(2, 5);
    canvas.LineTo(17, 5);
    EXPECT_EQ(canvas.GetPixel(10, 5), Black);
    EXPECT_EQ(canvas.GetPixel(10, 4), White) << "a one-pixel pen leaves its neighbours alone";
    EXPECT_EQ(canvas.GetPixel(10, 6), White);

    canvas.SetPen({Red, 3.0});
    // No MoveTo is needed: the line before ended at (17, 5), and this one goes on from there.
    canvas.LineTo(17, 15);
    EXPECT_EQ(canvas.GetPixel(17, 10), Red);
    // A pen of 3 centred on column 17 covers columns 16 to 18.
    EXPECT_EQ(canvas.GetPixel(16, 10), Red);
    EXPECT_EQ(canvas.GetPixel(18, 10), Red);
    EXPECT_EQ(canvas.GetPixel(14, 10), White);
}

TEST(CanvasTest, PolylinesCurvesAndEllipsesFollowTheirPoints)
{
    platform::Canvas canvas(40, 40);
    canvas.Polyline({{2, 2}, {2, 30}, {30, 30}});
    EXPECT_EQ(canvas.GetPixel(2, 15), Black);
    EXPECT_EQ(canvas.GetPixel(15, 30), Black);
    // (15, 15) lies close to the straight way from the last point back to the first, so white here
    // shows that the outline is neither closed nor filled.
    EXPECT_EQ(canvas.GetPixel(15, 15), White);

    // A straight curve is its chord.
    canvas.Bezier({10, 10}, {15, 10}, {25, 10}, {35, 10});
    EXPECT_EQ(canvas.GetPixel(20, 10), Black);

    // Takes the corners of the surrounding box. The centre is (20, 20), so the outline touches
    // (10, 20) on the left and (20, 12) at the top.
    canvas.Ellipse(10, 12, 30, 28);
    EXPECT_EQ(canvas.GetPixel(10, 20), Black);
    EXPECT_EQ(canvas.GetPixel(20, 12), Black);
    EXPECT_EQ(canvas.GetPixel(20, 20), White) << "only the outline";
}

TEST(CanvasTest, TextIsDrawnBelowAndRightOfItsCorner)
{
    platform::Canvas canvas(80, 30);
    // 0xE9 is e with acute in Windows-1252. On its own it is not valid UTF-8, which cairo's text
    // calls expect.
    canvas.Text(5, 5, "M\xe9M", 16.0);
    int inked = 0;
    for (int y = 0; y < 30; ++y)
    {
        for (int x = 0; x < 80; ++x)
        {
            if (canvas.GetPixel(x, y) != White)
            {
                ++inked;
                EXPECT_GE(x, 5);
                EXPECT_GE(y, 5);
            }
        }
    }
    // Without this count the test would pass if nothing were drawn, as the checks above look at
    // inked pixels only.
    EXPECT_GT(inked, 10);
}

TEST(ViewMappingTest, PlaneNorthIsCanvasUp)
{
    // The corner is at (100, 200) and the scale is 2: x gives (110 - 100) * 2 = 20 and y gives
    // (200 - 190) * 2 = 20. Only y is turned round. ToCanvas changes its arguments in place.
    const platform::ViewMapping mapping(100.0, 200.0, 2.0);
    double x = 110.0;
    double y = 190.0;
    mapping.ToCanvas(x, y);
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 20.0);
}

TEST(CanvasTest, TextTakesItsOwnColourAndLeavesTheGroundShowing)
{
    platform::Canvas canvas(60, 30);
    canvas.Clear(Red);
    // Black differs from both the text colour and the ground, so text drawn with the pen would be
    // noticed.
    canvas.SetPen({Black, 1.0});
    canvas.SetTextColour(platform::Colour{0, 0, 160});
    canvas.Text(2, 2, "MMMM", 20.0);
    int ink = 0;
    for (int y = 0; y < 30; ++y)
    {
        for (int x = 0; x < 60; ++x)
        {
            // Glyph edges blend into the ground; nothing takes the pen's
            // colour or paints a ground of its own.
            const auto pixel = canvas.GetPixel(x, y);
            ASSERT_NE(pixel, Black) << x << "," << y;
            ASSERT_NE(pixel, White) << x << "," << y;
            // Counts fully covered pixels only; blended edges have another colour.
            ink += pixel == (platform::Colour{0, 0, 160}) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20);
}

TEST(CanvasTest, ClipKeepsDrawingInsideUntilReset)
{
    platform::Canvas canvas(20, 20);
    // Both corners belong to the clip, so columns and rows 5 to 9 are open and 10 is already
    // outside.
    canvas.ClipRectangle(5, 5, 9, 9);
    canvas.FillRectangle(0, 0, 19, 19, Red);
    EXPECT_EQ(canvas.GetPixel(5, 5), Red);
    EXPECT_EQ(canvas.GetPixel(9, 9), Red);
    EXPECT_EQ(canvas.GetPixel(10, 9), White);
    EXPECT_EQ(canvas.GetPixel(4, 5), White);
    canvas.ResetClip();
    // Fills one pixel, as the second corner is included; before ResetClip this pixel was out of
    // reach.
    canvas.FillRectangle(0, 0, 0, 0, Red);
    EXPECT_EQ(canvas.GetPixel(0, 0), Red);
}

TEST(CanvasTest, PenNarrowerThanAPixelStillDraws)
{
    platform::Canvas canvas(20, 20);
    // cairo strokes nothing at a line width of 0, so the Canvas has to widen such a pen.
    canvas.SetPen({Red, 0.0});
    canvas.MoveTo(2, 5);
    canvas.LineTo(17, 5);
    EXPECT_EQ(canvas.GetPixel(10, 5), Red);
}

TEST(CanvasTest, DrawsOntoATargetHandedInAndLeavesItsStateAlone)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 30, 20);
    cairo_t* target = cairo_create(surface);
    // A new image surface starts out as zeros, which is black here, so it is painted white first.
    cairo_set_source_rgb(target, 1, 1, 1);
    cairo_paint(target);
    cairo_matrix_t before;
    cairo_get_matrix(target, &before);
    {
        // The inner block ends the Canvas before the matrix is read again, so anything it puts
        // back at its end is included, and target outlives it.
        platform::Canvas page(target, 30, 20, 300.0, 600.0);
        EXPECT_EQ(page.GetPixelsPerInchX(), 300.0);
        EXPECT_EQ(page.GetPixelsPerInchY(), 600.0);
        EXPECT_FALSE(page.GetPixel(1, 1)) << "a page handed in is not read back";
        page.FillRectangle(10, 10, 12, 12, Red);
    }
    cairo_matrix_t after;
    cairo_get_matrix(target, &after);
    EXPECT_EQ(after.x0, before.x0);
    // cairo may still hold drawing back, so it has to be flushed before the memory is read
    // directly.
    cairo_surface_flush(surface);
    // The stride counts bytes, so row 11 is found before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                             11 * cairo_image_surface_get_stride(surface));
    // The top byte of an RGB24 pixel is unused and is masked off. Columns 10 to 12 are filled, so
    // 11 is red and 13 is still white.
    EXPECT_EQ(row[11] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(row[13] & 0xFFFFFF, 0xFFFFFFu);
    cairo_destroy(target);
    cairo_surface_destroy(surface);
}

TEST(CanvasTest, APictureIsCopiedPixelForPixelAndClippedAtTheEdge)
{
    platform::Canvas canvas(4, 3);
    canvas.Clear(White);
    // Two columns of one row: red, then blue.
    canvas.DrawPicture({0xFFFF0000, 0xFF0000FF}, 2, 1, 3, 1);
    EXPECT_EQ(canvas.GetPixel(3, 1), Red);
    EXPECT_EQ(canvas.GetPixel(2, 1), White);
    EXPECT_EQ(canvas.GetPixel(3, 0), White);
    canvas.DrawPicture({0xFF0000FF}, 1, 1, -1, 0);
    EXPECT_EQ(canvas.GetPixel(0, 0), White) << "left of the canvas";
    // A size of 2 by 1 needs two pixels, but one is given; drawing it would read past the end of
    // the data.
    canvas.DrawPicture({0xFF0000FF}, 2, 1, 0, 0);
    EXPECT_EQ(canvas.GetPixel(0, 0), White) << "a picture of the wrong size draws nothing";
}
