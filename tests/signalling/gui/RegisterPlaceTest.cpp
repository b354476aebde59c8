#include "signalling/gui/RegisterPlace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The register as it opens with its strip of levers, a window manager's
// caption included, and as low as it may be made.
const wxSize Register(568, 475);
constexpr int LeastHeight = 290;

std::string Text(const wxRect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
           std::to_string(r.height);
}

// The sample's box as the program shows it on two displays, with its main
// window as it opens and maximised: the levers' click points and the block
// instrument as the view draws them there. The register first stands under
// the bars at the view's left edge.
TEST(RegisterPlaceTest, TheRegisterStandsClearOfTheLeversAndTheInstrumentFace)
{
    struct Case
    {
        const char* what;
        wxRect area;
        wxRect bars;
        wxRect view;
        std::vector<int> leverXs;
        int leverTop;
        wxPoint instrumentFoot;
        // The face as drawn, from its lamp to the shelf.
        wxRect face;
    };
    const Case cases[] = {
        {"1280 x 800, main window as it opens", wxRect(0, 0, 1280, 800), wxRect(128, 40, 1024, 82),
         wxRect(128, 122, 1024, 615), {538, 589, 640, 691, 741}, 568, wxPoint(640, 455),
         wxRect(wxPoint(609, 340), wxPoint(670, 460))},
        {"1280 x 800, maximised", wxRect(0, 0, 1280, 800), wxRect(0, 0, 1280, 54), wxRect(0, 54, 1280, 723),
         {520, 580, 640, 700, 760}, 578, wxPoint(640, 445), wxRect(wxPoint(604, 310), wxPoint(676, 450))},
        {"1600 x 1000, main window as it opens", wxRect(0, 0, 1600, 1000), wxRect(288, 140, 1024, 82),
         wxRect(288, 222, 1024, 615), {698, 749, 800, 851, 901}, 668, wxPoint(800, 555),
         wxRect(wxPoint(769, 440), wxPoint(830, 560))},
        {"1600 x 1000, maximised", wxRect(0, 0, 1600, 1000), wxRect(0, 0, 1600, 53), wxRect(0, 53, 1600, 924),
         {646, 723, 800, 877, 954}, 720, wxPoint(800, 553), wxRect(wxPoint(754, 380), wxPoint(847, 560))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RegisterSurroundings around{c.area, c.bars, c.view, {}, {}};
        for (const int x : c.leverXs)
            around.clickPoints.emplace_back(x, c.leverTop);
        around.clickPoints.push_back(c.instrumentFoot);
        around.faceTops.emplace_back(c.face.x + c.face.width / 2, c.face.y + 2);
        const wxRect opened(wxPoint(c.bars.x, c.bars.GetBottom() + 1), Register);

        const std::optional<wxRect> placed = PlaceRegister(opened, LeastHeight, around);
        ASSERT_TRUE(placed.has_value());
        SCOPED_TRACE(Text(*placed));
        EXPECT_TRUE(c.area.Contains(*placed));
        EXPECT_FALSE(placed->Intersects(c.bars));
        EXPECT_EQ(placed->width, Register.x);
        EXPECT_GE(placed->height, LeastHeight);
        EXPECT_FALSE(placed->Intersects(c.face));
        // Each lever from its handle down to the foot of the view.
        for (const int x : c.leverXs)
        {
            const wxRect lever(wxPoint(x - 12, c.leverTop - 5), wxPoint(x + 12, c.view.GetBottom()));
            EXPECT_FALSE(placed->Intersects(lever)) << "lever at " << x;
        }
    }
}

// Levers across the whole view and a register too tall for the room above
// the faces: it keeps off the points where levers and instruments are
// clicked, and the bars; without even that room it stays where it is.
TEST(RegisterPlaceTest, WithoutRoomClearOfWholeLeversTheRegisterKeepsOffTheirPoints)
{
    RegisterSurroundings around{wxRect(0, 0, 1280, 800), wxRect(0, 0, 1280, 54), wxRect(0, 54, 1280, 723), {}, {}};
    for (int x = 40; x < 1280; x += 50)
        around.clickPoints.emplace_back(x, 578);
    for (int x = 140; x < 1280; x += 250)
    {
        around.clickPoints.emplace_back(x, 445);
        around.faceTops.emplace_back(x, 312);
    }
    const wxRect opened(wxPoint(0, 55), Register);
    const std::optional<wxRect> placed = PlaceRegister(opened, LeastHeight, around);
    ASSERT_TRUE(placed.has_value());
    EXPECT_TRUE(around.area.Contains(*placed));
    EXPECT_FALSE(placed->Intersects(around.bars));
    for (const wxPoint& point : around.clickPoints)
        EXPECT_FALSE(placed->Intersects(wxRect(point, wxSize(1, 1)).Inflate(RegisterPointReach)))
            << "over (" << point.x << ", " << point.y << ")";

    around.area = wxRect(0, 0, 1280, 600);
    EXPECT_FALSE(PlaceRegister(wxRect(wxPoint(0, 55), wxSize(568, 540)), 540, around).has_value());
}

} // namespace
