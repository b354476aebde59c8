#include "app/StatusPanes.h"
#include "render/CabHotspot.h"
#include "render/Compass.h"
#include "render/Device.h"
#include "render/ViewKeys.h"
#include "tests/render/HeadlessTrackView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

TEST(CompassTest, NamesTheBearingOfTheLookDirection)
{
    struct Case
    {
        float x, y;
        const char* text;
    };
    // The bearing is a little wide of the degrees (180 / 3.141 per radian),
    // so due west falls just short of "W".
    for (const Case c : {Case{0, 1, "N.   0\xB0 "}, Case{1, 0, "E.  90\xB0 "}, Case{0, -1, "S. 180\xB0 "},
                         Case{-1, 0, "SW. 270\xB0 "}, Case{1, 2, "N.  27\xB0 "}})
    {
        EXPECT_EQ(CompassText(c.x, c.y), c.text) << c.x << ", " << c.y;
    }
}

TEST(CabLeverTest, ANotchedLeverSettlesOnTheNearestNotch)
{
    struct Case
    {
        std::uint8_t value;
        int snapped;
    };
    for (const Case c : {Case{50, 66}, Case{100, 99}, Case{16, 33}, Case{15, 0}, Case{0, 0}, Case{255, 100}})
        EXPECT_EQ(SnapCabLever(c.value), c.snapped) << int(c.value);
}

TEST(CabHotspotTest, AHotspotTakesTheMouseWithin25Pixels)
{
    CabHotspots hotspots;
    hotspots.count = 1;
    hotspots.records[0].screenX = 100;
    hotspots.records[0].screenY = 100;
    EXPECT_EQ(hotspots.FindNear(124, 100), 0);
    EXPECT_EQ(hotspots.FindNear(125, 100), -1);
    hotspots.count = 0;
    EXPECT_EQ(hotspots.FindNear(100, 100), -1);
}

using TrackViewCameraTest = HeadlessTrackView;

// Home brings the plan camera over the layout's home point, wherever it
// was steered.
TEST_F(TrackViewCameraTest, HomeBringsThePlanCameraOverTheHomePoint)
{
    document.SetHomePosition(20300.0f, 19900.0f);
    view.SetCamera(21000.0f, 200.0f, 21000.0f, 0.0f, -100.0f, 0.0f);
    view.OnKeyDown(vk::Home, 1, 0);
    const std::array<float, 3> eye = view.GetCamera().eye;
    EXPECT_FLOAT_EQ(eye[0], 20300.0f);
    EXPECT_FLOAT_EQ(eye[2], 19900.0f);
    EXPECT_FLOAT_EQ(eye[1], 200.0f) << "at the same distance";
}

// Paused, nothing else places the camera: a command that moves the focus
// must take the plan camera with it, or the view shows the old place until a
// camera key is pressed.
TEST_F(TrackViewCameraTest, PausedThePlanCameraFollowsEveryCommandThatMovesTheFocus)
{
    view.PauseSimulation();
    view.SetClickPosition(20100.0f, 20200.0f);
    view.SetMarker(2, 20400.0f, 19800.0f);
    struct Case
    {
        const char* command;
        std::function<void()> run;
        float x, y;
    } const cases[] = {
        {"Centre", [this] { view.CentreOnClick(); }, 20100.0f, 20200.0f},
        {"Goto Marker 2", [this] { view.GotoMarker(2); }, 20400.0f, 19800.0f},
        {"vertical bar", [this] { view.OnVScroll(0); }, 20000.0f, 20010.0f},
        {"horizontal bar", [this] { view.OnHScroll(2); }, 19990.0f, 20020.0f},
    };
    for (const int planKey : {'5', '6'})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.command);
            view.SetViewCentre(20000.0f, 20000.0f, 0.0f);
            view.OnKeyDown(planKey, 1, 0);
            const int invalidated = window.invalidates;
            c.run();
            const std::array<float, 3> eye = view.GetCamera().eye;
            EXPECT_FLOAT_EQ(eye[0], c.x);
            EXPECT_FLOAT_EQ(eye[2], c.y);
            EXPECT_GT(window.invalidates, invalidated);
        }
    }

    // A camera that does not look down on the focus stays where it is.
    view.OnKeyDown('4', 1, 0);
    const std::array<float, 3> runby = view.GetCamera().eye;
    view.GotoMarker(2);
    EXPECT_EQ(view.GetCamera().eye, runby);
}

TEST_F(TrackViewCameraTest, TheFirstDeviceLooksStraightDownOnTheFocusWithATargetOneMetreNorth)
{
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::Plan);
    EXPECT_FLOAT_EQ(view.GetCamera().distance, 200.0f);
    const std::array<float, 3> eye = view.GetCamera().eye;
    EXPECT_EQ(eye, (std::array<float, 3>{20000, 200, 20000}));
    // The render origin follows the eye; the device sees the eye above it.
    EXPECT_EQ(view.GetRenderOrigin(), (std::array<float, 3>{20000, 0, 20000}));
    double x = 0, y = 0, z = 0;
    view.GetDevice()->GetCameraTarget(x, y, z);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(z, 1.0);
    EXPECT_LT(y, 200.0);
}

TEST_F(TrackViewCameraTest, ZoomKeysWorkInThePlanViewsOnly)
{
    const auto distance = [this] { return view.GetCamera().distance; };
    view.OnKeyDown(vk::Add, 1, 0);
    EXPECT_FLOAT_EQ(distance(), 200.0f / 1.3f);
    view.OnKeyDown(vk::OemMinus, 1, 0);
    EXPECT_FLOAT_EQ(distance(), 200.0f / 1.3f * 1.3f);

    // At 10 or less '+' stops; '-' has no limit.
    while (distance() > 10.0f)
        view.OnKeyDown(vk::OemPlus, 1, 0);
    const float closest = distance();
    view.OnKeyDown(vk::OemPlus, 1, 0);
    EXPECT_FLOAT_EQ(distance(), closest);
    for (int i = 0; i < 60; ++i)
        view.OnKeyDown(vk::Subtract, 1, vk::NumpadFlag);
    EXPECT_GT(distance(), 1e6f);

    // In the fixed run-by view the zoom keys do nothing, and Up with a
    // repeat count comes that many metres closer.
    view.OnKeyDown('4', 1, 0);
    const float before = distance();
    view.OnKeyDown(vk::Add, 1, 0);
    EXPECT_FLOAT_EQ(distance(), before);
    view.OnKeyDown(vk::Up, 3, 0);
    EXPECT_FLOAT_EQ(distance(), before - 3.0f);
}

TEST_F(TrackViewCameraTest, NumberKeysChooseTheModes)
{
    struct Case
    {
        int key;
        std::uint8_t mode;
        float distance;
    };
    for (const Case c : {Case{'2', ViewCamera::Chase, 25.0f}, Case{'6', ViewCamera::PerspectivePlan, 200.0f},
                         Case{'5', ViewCamera::Plan, 200.0f}, Case{'1', ViewCamera::Cab, 200.0f},
                         Case{'3', ViewCamera::TrainBound, 200.0f}})
    {
        view.OnKeyDown(c.key, 1, 0);
        EXPECT_EQ(view.GetCabViewMode(), c.mode) << char(c.key);
        EXPECT_FLOAT_EQ(view.GetCamera().distance, c.distance) << char(c.key);
    }
    // Without a followed train key '1' always gives the first cab view, level.
    view.OnKeyDown('1', 1, 0);
    view.OnKeyDown('1', 1, 0);
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::Cab);
    EXPECT_DOUBLE_EQ(view.GetCamera().pitch, 0.0);
    // Without a followed train the run-by camera stands 2.5 m above the
    // ground where the eye is.
    view.OnKeyDown('4', 1, 0);
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::FixedRunby);
    EXPECT_FLOAT_EQ(view.GetCamera().eye[1], 2.5f);
}

TEST_F(TrackViewCameraTest, ACameraJumpOfMoreThan5000MetresResetsTheDevice)
{
    const int before = Device().CountCalls("Reset");
    view.SetCamera(20000.0f, 10.0f, 24000.0f, 0.0f, 0.0f, 100.0f);
    EXPECT_EQ(Device().CountCalls("Reset"), before);
    view.SetCamera(26000.0f, 10.0f, 24000.0f, 0.0f, 0.0f, 100.0f);
    EXPECT_EQ(Device().CountCalls("Reset"), before + 1);
}

TEST_F(TrackViewCameraTest, EveryPlacementShowsTheCompass)
{
    view.SetCamera(20000.0f, 10.0f, 20000.0f, 100.0f, 0.0f, 0.0f);
    const std::vector<std::string> texts = host.StatusTexts(StatusPane::IndexOf(StatusPane::ModeId));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "E.  90\xB0 ");
    EXPECT_DOUBLE_EQ(view.GetCamera().heading, std::atan2(100.0, 0.0));
}

TEST_F(TrackViewCameraTest, PointsOnScreenComeBackAsTheSamePlanPoint)
{
    // Straight down, orthographic: a point projects and reads back.
    int sx = 0, sy = 0;
    ASSERT_TRUE(view.WorldToScreen(20030.0f, 19980.0f, 0.0f, sx, sy));
    float x = 0, y = 0, h = -1;
    view.ScreenToGround(sx, sy, x, y, h);
    EXPECT_NEAR(x, 20030.0f, 0.5f);
    EXPECT_NEAR(y, 19980.0f, 0.5f);
    EXPECT_FLOAT_EQ(h, 0.0f);
    // Beyond the range or off screen is not visible.
    EXPECT_TRUE(view.IsVisibleWithin(20030.0f, 19980.0f, 0.0f, 500.0f));
    EXPECT_FALSE(view.IsVisibleWithin(20030.0f, 19980.0f, 0.0f, 10.0f));
    EXPECT_FALSE(view.IsVisibleWithin(20900.0f, 20000.0f, 0.0f, 5000.0f));
}

// Lines to such points (a reservation line from a link under the camera,
// a crossing line beside it) keep their side of the window.
TEST_F(TrackViewCameraTest, PointsLevelWithTheEyeLieOffScreenOnTheirOwnSide)
{
    view.SetCamera(20000.0f, 2.0f, 20000.0f, 0.0f, 0.0f, 100.0f);
    view.GetDevice()->UpdateProjection();
    int sx = 0, sy = 0;
    EXPECT_FALSE(view.WorldToScreen(20000.0f, 20000.0f, 2.0f, sx, sy)) << "at the eye";
    EXPECT_FALSE(view.WorldToScreen(20010.0f, 20000.0f, 2.0f, sx, sy));
    EXPECT_GT(sx, 640) << "beyond the right edge";
    EXPECT_FALSE(view.WorldToScreen(19990.0f, 20000.0f, 2.0f, sx, sy));
    EXPECT_LT(sx, 0) << "beyond the left edge";
}

TEST_F(TrackViewCameraTest, ThePerspectivePlanMapsThePointerOntoTheGroundAtTheFocusHeight)
{
    view.SetViewCentre(20000.0f, 20000.0f, 5.0f);
    view.OnKeyDown('6', 1, 0);
    ASSERT_EQ(view.GetCabViewMode(), ViewCamera::PerspectivePlan);

    // The middle of the window looks down on the focus.
    float x = 0, y = 0, h = 0;
    view.ScreenToGround(320, 240, x, y, h);
    EXPECT_NEAR(x, 20000.0f, 1.0f);
    EXPECT_NEAR(y, 20000.0f, 1.0f);
    EXPECT_FLOAT_EQ(h, 5.0f);

    // A point at the focus height comes back where it was, and ten pixels
    // of pointer travel cover a few metres from 200 m up.
    int sx = 0, sy = 0;
    ASSERT_TRUE(view.WorldToScreen(20030.0f, 19980.0f, 5.0f, sx, sy));
    view.ScreenToGround(sx, sy, x, y, h);
    EXPECT_NEAR(x, 20030.0f, 0.5f);
    EXPECT_NEAR(y, 19980.0f, 0.5f);
    float x2 = 0, y2 = 0;
    view.ScreenToGround(sx + 10, sy, x2, y2, h);
    const float step = std::hypot(x2 - x, y2 - y);
    EXPECT_GT(step, 1.0f);
    EXPECT_LT(step, 10.0f);
}

// A ground point drawn at a pixel is the point a click on that pixel takes,
// within the ground one pixel covers, in both plan views, near the layout's
// corner and far from it, looking down from afar and from close by.
TEST_F(TrackViewCameraTest, AClickTakesTheGroundPointDrawnAtItsPixel)
{
    struct Case
    {
        int key;
        float at;
        int zoomSteps;
    };
    // Twelve steps in reach the closest the plan goes.
    for (const Case c : {Case{'5', 1000.0f, 12}, Case{'5', 9000.0f, 12}, Case{'5', 1000.0f, 0},
                         Case{'5', 1000.0f, -10}, Case{'6', 1000.0f, 12}, Case{'6', 9000.0f, -10}})
    {
        SCOPED_TRACE(testing::Message() << "key " << char(c.key) << " at " << c.at << " zoom " << c.zoomSteps);
        view.SetViewCentre(c.at, c.at, 0.0f);
        view.OnKeyDown(c.key, 1, 0);
        for (int step = 0; step < std::abs(c.zoomSteps); ++step)
            view.OnKeyDown(c.zoomSteps > 0 ? vk::Add : vk::OemMinus, 1, 0);
        const float ground[2] = {c.at + 0.2f * view.GetCamera().distance, c.at - 0.1f * view.GetCamera().distance};
        int sx = 0, sy = 0, farX = 0, farY = 0;
        ASSERT_TRUE(view.WorldToScreen(ground[0], ground[1], 0.0f, sx, sy));
        const float apart = 0.1f * view.GetCamera().distance;
        ASSERT_TRUE(view.WorldToScreen(ground[0] + apart, ground[1], 0.0f, farX, farY));
        const float pixelSize = apart / static_cast<float>(std::abs(farX - sx));

        // The click takes the pixel's corner, the point may lie anywhere in
        // it: a little over the pixel is allowed for.
        float x = 0, y = 0, h = 0;
        view.ScreenToGround(sx, sy, x, y, h);
        EXPECT_NEAR(x, ground[0], 1.1f * pixelSize);
        EXPECT_NEAR(y, ground[1], 1.1f * pixelSize);
    }
}

TEST_F(TrackViewCameraTest, TheSelectedAreaIsOutlinedWhileItsToolIsOn)
{
    const auto outlines = [this]
    {
        Device().draws.clear();
        view.OnDraw();
        int lines = 0;
        for (const platform::gfx::RecordingDevice::Draw& draw : Device().draws)
            lines += draw.type == platform::gfx::PrimitiveType::LineList ? draw.primitiveCount : 0;
        return lines;
    };
    view.SetSelectionCorners({19990.0f, 20010.0f, 19990.0f, 20010.0f});
    EXPECT_EQ(outlines(), 0);
    view.SetToolMode(5);
    EXPECT_EQ(outlines(), 4);
    // An area whose first corner is at 0 or less is none.
    view.SetSelectionCorners({0.0f, 20010.0f, 19990.0f, 20010.0f});
    EXPECT_EQ(outlines(), 0);
}

} // namespace
