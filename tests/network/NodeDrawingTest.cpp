/*
 * Draws single links onto small canvases and reads back pixels to check who draws a link, when it
 * is left out and with which pen. Both ways of drawing are covered, the map and the digitiser.
 * Every test lays a 20 m link from a south node to a north one and sets up a mapping of 2 pixels a
 * metre, so a link's expected pixels follow from its distance to the top left corner.
 */
#include "network/Node.h"

#include "library/TrackList.h"
#include "network/Link.h"
#include "platform/draw2d/Canvas.h"
#include "platform/draw2d/ViewMapping.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{

constexpr platform::Colour White{255, 255, 255};
constexpr platform::Colour Black{0, 0, 0};

class NodeDrawingTest : public NetworkFixture
{
protected:
    // The list of track types is shared by the whole program, so types added here would still be
    // there for later tests. This body runs before the base class frees the document.
    ~NodeDrawingTest() override { TrackTypeList.Clear(); }

    int InkedPixels(const platform::Canvas& canvas)
    {
        int inked = 0;
        for (int y = 0; y < canvas.GetHeight(); ++y)
        {
            for (int x = 0; x < canvas.GetWidth(); ++x)
            {
                inked += canvas.GetPixel(x, y) != White ? 1 : 0;
            }
        }
        return inked;
    }
};

} // namespace

TEST_F(NodeDrawingTest, EachLinkIsDrawnOnceFromItsStartNode)
{
    cNode* south = AddNode(Base, Base, 0.0);
    cNode* north = AddNode(Base, Base + 20.0f, 0.0);
    Lay(south, north);
    // 2 pixels a metre, (Base - 10, Base + 25) at the top left corner.
    const platform::ViewMapping mapping(Base - 10.0, Base + 25.0, 2.0);

    platform::Canvas fromEnd(40, 60);
    north->DrawOnMap(fromEnd, mapping);
    north->DrawOnDigitiser(fromEnd, mapping);
    EXPECT_EQ(InkedPixels(fromEnd), 0);

    for (const bool digitiser : {false, true})
    {
        SCOPED_TRACE(digitiser ? "digitiser" : "map");
        platform::Canvas canvas(40, 60);
        if (digitiser)
        {
            south->DrawOnDigitiser(canvas, mapping);
        }
        else
        {
            south->DrawOnMap(canvas, mapping);
        }
        // The south node lies 10 m right of and 25 m below the corner, at pixel (20, 50), and the
        // north node at (20, 10). Both ends are inked; two pixels beside the line or beyond its
        // end nothing is.
        EXPECT_EQ(canvas.GetPixel(20, 50), Black);
        EXPECT_EQ(canvas.GetPixel(20, 30), Black);
        EXPECT_EQ(canvas.GetPixel(20, 10), Black);
        EXPECT_EQ(canvas.GetPixel(22, 30), White);
        EXPECT_EQ(canvas.GetPixel(20, 8), White);
    }
}

TEST_F(NodeDrawingTest, TheMapSkipsLinksWhoseEndsLieOffOneSide)
{
    // Both ends lie just west of the canvas, the curve bulges 5 m east into
    // it: the map leaves it out, the digitiser draws it.
    cNode* south = AddNode(Base, Base, std::numbers::pi / 2.0);
    cNode* north = AddNode(Base, Base + 20.0f, -std::numbers::pi / 2.0);
    Lay(south, north);
    // The left edge is 1 m east of both nodes, which puts them at pixel column -2, while the bulge
    // reaches column (5 - 1) * 2 = 8.
    const platform::ViewMapping mapping(Base + 1.0, Base + 25.0, 2.0);

    platform::Canvas map(40, 60);
    south->DrawOnMap(map, mapping);
    EXPECT_EQ(InkedPixels(map), 0);
    platform::Canvas digitiser(40, 60);
    south->DrawOnDigitiser(digitiser, mapping);
    EXPECT_GT(InkedPixels(digitiser), 10);
}

TEST_F(NodeDrawingTest, RiversAndRoadsHaveTheirOwnPensOnTheMap)
{
    // The type's library path tells, not its name.
    struct Case
    {
        const char* path;
        platform::Colour colour;
        bool wide;
    };
    const Case cases[] = {
        {"Track\\Wide River.stt", {0, 0, 255}, true},
        {"Track\\Country road.stt", {160, 0, 0}, true},
        {"River.stt", {255, 0, 255}, false},
        {"Track\\Concrete.stt", {255, 0, 255}, false},
    };
    const platform::ViewMapping mapping(Base - 10.0, Base + 25.0, 2.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        TrackLayingSettings settings;
        // Every name starts with Concrete, even for the river and the road, so a choice made by
        // name would give the wrong pen.
        settings.trackTypeId = TrackTypeList.AddType("Concrete " + std::string(c.path));
        TrackTypeList.FindById(settings.trackTypeId)->SetPath(c.path);
        cNode* south = AddNode(Base, Base, 0.0);
        cNode* north = AddNode(Base, Base + 20.0f, 0.0);
        Lay(south, north, settings);

        platform::Canvas canvas(40, 60);
        // No river or road pen has this colour, so a line in it shows that the map kept the
        // canvas's own pen.
        const platform::Pen current{{255, 0, 255}, 1.0};
        canvas.SetPen(current);
        south->DrawOnMap(canvas, mapping);
        EXPECT_EQ(canvas.GetPixel(20, 30), c.colour);
        // The link runs along column 20; ink in the next column tells the wide pen from the
        // one-pixel pen.
        EXPECT_EQ(canvas.GetPixel(21, 30), c.wide ? c.colour : White);
        EXPECT_EQ(canvas.GetPen().colour, current.colour) << "the map's pen is given back";
        EXPECT_EQ(canvas.GetPen().width, current.width);
    }
}
