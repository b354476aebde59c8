#include "platform/draw2d/Canvas.h"

#include "platform/draw2d/ViewMapping.h"

#include <gtest/gtest.h>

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
    canvas.LineTo(17, 15);
    EXPECT_EQ(canvas.GetPixel(17, 10), Red);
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
    EXPECT_EQ(canvas.GetPixel(15, 15), White);

    // A straight curve is its chord.
    canvas.Bezier({10, 10}, {15, 10}, {25, 10}, {35, 10});
    EXPECT_EQ(canvas.GetPixel(20, 10), Black);

    canvas.Ellipse(10, 12, 30, 28);
    EXPECT_EQ(canvas.GetPixel(10, 20), Black);
    EXPECT_EQ(canvas.GetPixel(20, 12), Black);
    EXPECT_EQ(canvas.GetPixel(20, 20), White) << "only the outline";
}

TEST(CanvasTest, TextIsDrawnBelowAndRightOfItsCorner)
{
    platform::Canvas canvas(80, 30);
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
    EXPECT_GT(inked, 10);
}

TEST(ViewMappingTest, PlaneNorthIsCanvasUp)
{
    const platform::ViewMapping mapping(100.0, 200.0, 2.0);
    double x = 110.0;
    double y = 190.0;
    mapping.ToCanvas(x, y);
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 20.0);
}
