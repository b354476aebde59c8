/*
 * Drives the reduced edition's view the way a person would: switching Build Track on and off,
 * dragging with the mouse to lay track, and stepping through the trains to follow. Points are
 * given in plan metres and turned into window pixels by the view itself, so a drag passes through
 * the same conversion in both directions. What was laid is then looked up in the document, while
 * beeps and mouse capture are read from the fake host and window.
 */
#include "app/LayoutGlobals.h"
#include "render/ViewCamera.h"
#include "render/ViewKeys.h"
#include "tests/render/HeadlessTrackView.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

constexpr float PlanMiddle = 20000.0f;

// The reduced edition's view: its own mouse handling over a plan view of
// (20000, 20000).
class TrackViewCadetTest : public HeadlessTrackView
{
protected:
    // CadetMode is a global, so it is switched back off afterwards; left on, it would reach the
    // tests that run next in the same process.
    TrackViewCadetTest() { CadetMode = true; }
    ~TrackViewCadetTest() override { CadetMode = false; }

    // Expects the point to be in the window; a test that picks one outside fails here, with the
    // point named, and not later with a puzzling drag.
    std::array<int, 2> Screen(float x, float y)
    {
        int sx = 0, sy = 0;
        EXPECT_TRUE(view.WorldToScreen(x, y, 0.0f, sx, sy)) << x << ", " << y;
        return {sx, sy};
    }
    // The end point is converted only after the button is down, with the view as the press has
    // left it.
    void Drag(float x0, float y0, float x1, float y1)
    {
        const auto [sx, sy] = Screen(x0, y0);
        view.OnLButtonDown(sx, sy);
        const auto [ex, ey] = Screen(x1, y1);
        view.OnMouseMove(1, ex, ey);
        view.OnLButtonUp(ex, ey);
    }
    // Build Track on, the camera close enough that a window pixel is a few
    // centimetres.
    void BuildTrack()
    {
        // This call is a toggle, so BuildTrack may be used once in a test; a second call would
        // switch laying off again.
        view.CadetBuildTrack();
        view.SetCameraMode(vk::Up, 0, 10);
    }
};

TEST_F(TrackViewCadetTest, PointsAwayFromTrackGoToTheFourMetreGrid)
{
    struct Case
    {
        float given, snapped;
    };
    // Halves go up: 13.9 / 4 is 3.475 and gives 3 x 4 = 12, while 14 / 4 is 3.5 and gives 16. The
    // cases near 20000 check the same where floats are coarser.
    const Case cases[] = {{13.9f, 12.0f}, {14.0f, 16.0f}, {0.0f, 0.0f}, {PlanMiddle + 1.9f, PlanMiddle}, {PlanMiddle + 2.0f, PlanMiddle + 4.0f}};
    for (const Case& c : cases)
    {
        float x = c.given, y = c.given, z = 7.0f;
        view.CadetSnapPoint(x, y, z);
        EXPECT_FLOAT_EQ(x, c.snapped) << c.given;
        EXPECT_FLOAT_EQ(y, c.snapped) << c.given;
        EXPECT_FLOAT_EQ(z, 7.0f);
    }
}

TEST_F(TrackViewCadetTest, BuildTrackPausesInPlanViewAndRunsWhenSwitchedOff)
{
    // Switching off always leaves the simulation running, even if it was paused before Build Track
    // came on; the earlier state isn't restored.
    for (const bool pausedBefore : {false, true})
    {
        SCOPED_TRACE(pausedBefore ? "paused before" : "running before");
        if (pausedBefore)
            view.PauseSimulation();
        else
            view.RunSimulation();

        view.CadetBuildTrack();
        EXPECT_TRUE(view.IsCadetBuildTrackOn());
        EXPECT_TRUE(view.IsPaused());
        EXPECT_EQ(view.GetCabViewMode(), ViewCamera::Plan);
        EXPECT_EQ(view.GetOptions().trackAids, 1);
        EXPECT_FLOAT_EQ(view.GetTrackLayingSettings().doubleLineSpacing, 4.0f);
        EXPECT_EQ(view.GetTrackLayingSettings().snapStraight, 0);

        view.CadetBuildTrack();
        EXPECT_FALSE(view.IsCadetBuildTrackOn());
        EXPECT_FALSE(view.IsPaused());
        EXPECT_EQ(view.GetOptions().trackAids, 0);
    }
}

TEST_F(TrackViewCadetTest, ADragLaysOneStraightPieceUnlessItEndsOnALink)
{
    BuildTrack();
    // A link along x = PlanMiddle, its nodes far from where the drags end.
    document.LayLink(PlanMiddle, PlanMiddle - 40.0f, 0.0f, PlanMiddle, PlanMiddle + 40.0f, 0.0f, view.GetTrackLayingSettings(),
                     false);
    // Without this link the first drag would end on open ground and prove nothing.
    ASSERT_NE(document.FindLinkAt(PlanMiddle, PlanMiddle), nullptr);

    // Ends in the middle of the link, 40 m from either of its nodes, so there is no node to join
    // and the drag is refused with a beep.
    Drag(PlanMiddle + 20.0f, PlanMiddle, PlanMiddle, PlanMiddle);
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_EQ(document.FindLinkAt(PlanMiddle + 10.0f, PlanMiddle), nullptr) << "nothing is laid onto a link";
    // A refused drag must still give the mouse back.
    EXPECT_FALSE(window.captured);

    // Both ends are multiples of 4 m, so the grid leaves them where they are. The beep count runs
    // on from the drag before, and staying at 1 means this one was accepted.
    Drag(PlanMiddle + 20.0f, PlanMiddle, PlanMiddle + 20.0f, PlanMiddle + 24.0f);
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_NE(document.FindLinkAt(PlanMiddle + 20.0f, PlanMiddle + 12.0f), nullptr);
    EXPECT_NE(document.FindNearestNode(PlanMiddle + 20.0f, PlanMiddle + 24.0f, 0.1f), nullptr) << "the end is on the grid";

    // Ending on a node joins it.
    Drag(PlanMiddle + 20.0f, PlanMiddle + 24.0f, PlanMiddle, PlanMiddle + 40.0f);
    EXPECT_EQ(host.Beeps(), 1);
    // Halfway between (20, 24) and (0, 40), counted from the middle, lies (10, 32), where the new
    // piece must be found.
    EXPECT_NE(document.FindLinkAt(PlanMiddle + 10.0f, PlanMiddle + 32.0f), nullptr);
}

TEST_F(TrackViewCadetTest, NextTrainCyclesThroughTheListAndThenToNone)
{
    const std::array<CTrain*, 3> trains = {
        document.AddTrain(std::make_unique<CTrain>(&document, "A", PlanMiddle, PlanMiddle, 0.0f)),
        document.AddTrain(std::make_unique<CTrain>(&document, "B", PlanMiddle + 100.0f, PlanMiddle, 0.0f)),
        document.AddTrain(std::make_unique<CTrain>(&document, "C", PlanMiddle + 200.0f, PlanMiddle, 0.0f)),
    };
    // After the last train comes a press that follows none, and only the next one starts again at
    // the first.
    const std::array<CTrain*, 5> expected = {trains[0], trains[1], trains[2], nullptr, trains[0]};
    for (std::size_t press = 0; press < expected.size(); ++press)
    {
        view.FollowNextTrain();
        EXPECT_EQ(view.GetFollowedTrain(), expected[press]) << "press " << press + 1;
        for (CTrain* train : trains)
        {
            // The flag sits on the train itself, so each press must also clear it on the train
            // followed before; all three are checked every time.
            const bool marked = (train->GetFlags() & CTrain::FollowedByView) != 0;
            EXPECT_EQ(marked, train == expected[press]) << "press " << press + 1;
        }
    }
}

TEST_F(TrackViewCadetTest, WithoutTrainsNextTrainDoesNothing)
{
    view.FollowNextTrain();
    EXPECT_EQ(view.GetFollowedTrain(), nullptr);
}

} // namespace
