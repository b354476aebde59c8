/*
 * Drives a track view through its key, timer, scroll and move handlers with no real window, then
 * reads the camera, train, terrain and window state back. The first fixture joins the view to a
 * recording window, a recording device and a clock that moves only when a test advances it, so
 * steering by time gives exact angles. Most key effects need a followed train, so those tests
 * press the same key before and after setting one. The second fixture covers scrolling, where a
 * global edition flag decides whether the bars are kept up to date.
 */
#include "tests/render/HeadlessTrackView.h"
#include "tests/trains/TrainTrackFixture.h"

#include "app/LayoutGlobals.h"
#include "library/LibraryEntry.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "render/TraceChart.h"
#include "render/ViewKeys.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

namespace
{

// A loco on a straight line, followed or not, in the view of its layout.
class TrackViewKeysTest : public TrainTrackFixture
{
protected:
    TrackViewKeysTest()
    {
        platform::SetCurrentClock(&clock_);
        document_->AddView(&view_);
        view_.SetWindow(&window_);
        view_.InitD3D(0);
        line_ = StraightLine(3, 100.0f);
        train_ = Train({"Loco"}, line_[0], line_[1], 50.0f);
    }
    // This body runs before the members are destroyed, so the document, the view and the platform
    // let go of view_, window_ and clock_ while these still exist.
    ~TrackViewKeysTest() override
    {
        document_->RemoveView(&view_);
        view_.SetWindow(nullptr);
        platform::SetCurrentClock(nullptr);
    }

    void Press(int key) { view_.OnKeyDown(key, 1, 0); }
    // Searches by the train's midpoint instead of remembering a link, so the result can be null
    // and is checked before use.
    cLink* LinkUnderTrain()
    {
        float x = 0, y = 0;
        train_->GetMidPoint(x, y);
        return document_->FindLinkAt(x, y);
    }
    std::uint32_t TerrainPoints() { return document_->GetTerrain()->GetPointCount(); }

    platform::ManualClock clock_;
    platform::gfx::RecordingDeviceFactory factory_;
    RecordingViewWindow window_;
    // Takes the factory's address, so it is declared after factory_, which is then built before it
    // and destroyed after it.
    CTrackView view_{document_.get(), &factory_};
    std::vector<cNode*> line_;
    CTrain* train_ = nullptr;
};

TEST_F(TrackViewKeysTest, TabFillsTheScreenAndTabOrEscapeGivesTheViewItsPlaceBack)
{
    Press(vk::Escape);
    EXPECT_FALSE(window_.fullScreen);
    Press(vk::Tab);
    EXPECT_TRUE(window_.fullScreen);
    EXPECT_TRUE(view_.IsFullScreen());
    Press(vk::Tab);
    EXPECT_FALSE(window_.fullScreen);
    Press(vk::Tab);
    Press(vk::Escape);
    EXPECT_FALSE(window_.fullScreen);
    EXPECT_FALSE(view_.IsFullScreen());
}

TEST_F(TrackViewKeysTest, HeadlightAndLinkEndsChangeOnlyForAFollowedTrain)
{
    cLink* link = LinkUnderTrain();
    ASSERT_NE(link, nullptr);
    const cNode* start = link->GetStartNode();
    // With no train followed, neither key may touch the train or the link it stands on.
    for (int key : {'H', 'W'})
        Press(key);
    EXPECT_EQ(link->GetStartNode(), start);
    EXPECT_EQ(train_->GetDrawState().headlight, 0);

    // At night, when a standing train may show a light.
    document_->SetClock(1, 0, false);
    view_.SetFollowedTrain(train_);
    // W exchanges the link's two ends, so the node remembered as its start is now its end.
    Press('W');
    EXPECT_EQ(link->GetEndNode(), start);
    Press('H');
    EXPECT_NE(train_->GetDrawState().headlight, 0);
    Press('H');
    EXPECT_EQ(train_->GetDrawState().headlight, 0);
}

TEST_F(TrackViewKeysTest, SStitchesTheGroundUnderTheFollowedTrainOnlyWhenSwitchedOn)
{
    const std::uint32_t before = TerrainPoints();
    view_.SetFollowedTrain(train_);
    Press('S');
    EXPECT_EQ(TerrainPoints(), before);
    // Both conditions are tried singly first: a train without the option, then the option without
    // a train. Only the two together add a point.
    view_.Options().sKeyStitching = 1;
    view_.SetFollowedTrain(nullptr);
    Press('S');
    EXPECT_EQ(TerrainPoints(), before);
    view_.SetFollowedTrain(train_);
    Press('S');
    EXPECT_EQ(TerrainPoints(), before + 1);
}

TEST_F(TrackViewKeysTest, TildeClosesTheTraceWindow)
{
    struct Trace final : TraceWindow
    {
        CTrackView& view;
        explicit Trace(CTrackView& v) : view(v) {}
        void DrawGraph(const TraceSample&) override {}
        // The view holds just the address of this local object, so closing has to clear it before
        // the test returns.
        void CloseWindow() override { view.SetTraceWindow(nullptr); }
    } trace(view_);
    view_.SetTraceWindow(&trace);
    Press(vk::At);
    EXPECT_EQ(view_.GetTraceWindow(), &trace) << "'@' only redraws";
    Press(vk::TildeKey);
    EXPECT_EQ(view_.GetTraceWindow(), nullptr);
}

TEST_F(TrackViewKeysTest, ShowOhleBuildsTheOverheadLinesAnewBehindTheirOldDrawing)
{
    // A node's link can sit on either side, so side 1 is tried when side 0 is empty.
    cLink* wired = line_[0]->GetLink(0, 0) != nullptr ? line_[0]->GetLink(0, 0) : line_[0]->GetLink(1, 0);
    cLink* plain = line_[2]->GetLink(0, 0) != nullptr ? line_[2]->GetLink(0, 0) : line_[2]->GetLink(1, 0);
    ASSERT_NE(wired, plain);
    wired->SetOHLE(true);
    plain->SetOHLE(false);
    // Both links get a drawing and a pending build, so the overhead line flag alone accounts for
    // their different outcome.
    for (cLink* link : {wired, plain})
    {
        link->GetRenderState().mainObject.reset(view_.GetDevice()->NewObject());
        link->GetRenderState().buildRequested = true;
    }
    // The bare address is kept because ownership moves from mainObject to outgoingMainObject;
    // comparing it later shows that the same drawing was handed over.
    const xObject* drawn = wired->GetRenderState().mainObject.get();
    document_->RebuildOHLELinks();
    EXPECT_EQ(wired->GetRenderState().mainObject, nullptr);
    EXPECT_FALSE(wired->GetRenderState().buildRequested);
    EXPECT_EQ(wired->GetRenderState().outgoingMainObject.get(), drawn) << "drawn until the new one is ready";
    EXPECT_NE(plain->GetRenderState().mainObject, nullptr);
    EXPECT_EQ(plain->GetRenderState().outgoingMainObject, nullptr);
}

TEST_F(TrackViewKeysTest, ACabWithALookRangeTurnsItsOwnAngleWithinTheRange)
{
    view_.SetFollowedTrain(train_);
    view_.SetCabViewMode(ViewCamera::Cab);
    // One timer tick after one second turns by the rate itself: 2.0 asks for 2.0 radians, which
    // the limits then cut down.
    const auto steerFor = [this](float rate)
    {
        view_.SetSteering(true, rate, rate);
        clock_.AdvanceMilliseconds(1000);
        view_.OnTimer();
    };
    steerFor(2.0f);
    EXPECT_FLOAT_EQ(view_.GetCamera().yaw, 0.5f) << "half a radian without a range";
    EXPECT_FLOAT_EQ(view_.GetCamera().pitch, 0.5f);

    cLibraryEntry* stock = train_->GetLibraryEntry();
    stock->hasLookRange = 1;
    // The second and third values bound the angle. From 1.0, a rate of -2.0 leads to -1.0, which
    // is held at -0.2.
    stock->lookLimits = {0.0f, -0.2f, 1.0f};
    steerFor(2.0f);
    EXPECT_FLOAT_EQ(view_.GetCamera().cabLookAngle, 1.0f);
    steerFor(-2.0f);
    EXPECT_FLOAT_EQ(view_.GetCamera().cabLookAngle, -0.2f);
    EXPECT_FLOAT_EQ(view_.GetCamera().yaw, 0.5f) << "the yaw stays where it was";
    EXPECT_FLOAT_EQ(view_.GetCamera().pitch, -0.5f);
}

TEST_F(TrackViewKeysTest, ReversingTheFollowedTrainTurnsTheLookAngleOfACabWithALookRange)
{
    view_.SetFollowedTrain(train_);
    train_->MarkFollowedFlag(true);
    view_.SetCabViewMode(ViewCamera::Cab);
    cLibraryEntry* stock = train_->GetLibraryEntry();
    stock->hasLookRange = 1;
    stock->lookLimits = {0.0f, -1.0f, 1.0f};
    // A rate of 0.6 for one second stays inside the limits of -1.0 and 1.0, so the angle is
    // exactly 0.6 before the reversal.
    view_.SetSteering(true, 0.6f, 0.0f);
    clock_.AdvanceMilliseconds(1000);
    view_.OnTimer();
    view_.SetSteering(false, 0.0f, 0.0f);
    ASSERT_FLOAT_EQ(view_.GetCamera().cabLookAngle, 0.6f);

    train_->Reverse();
    EXPECT_FLOAT_EQ(view_.GetCamera().cabLookAngle, -0.6f);
    // Only the cab views, and only a cab with a look range.
    view_.SetCabViewMode(ViewCamera::Chase);
    train_->GetHead()->Reverse();
    EXPECT_FLOAT_EQ(view_.GetCamera().cabLookAngle, -0.6f);
    view_.SetCabViewMode(ViewCamera::Cab);
    // Still in the cab view, but without a range the reversal must leave -0.6 alone instead of
    // turning it back to 0.6.
    stock->hasLookRange = 0;
    train_->GetHead()->Reverse();
    EXPECT_FLOAT_EQ(view_.GetCamera().cabLookAngle, -0.6f);
}

TEST_F(TrackViewKeysTest, TheRunbyCameraTurnsToATrainPassingIt)
{
    // The camera stands 30 m east of the line, beside the train.
    view_.SetCamera(Base + 30.0f, 10.0f, Base + 50.0f, 0.0f, 0.0f, 100.0f);
    Press('4');
    ASSERT_EQ(view_.GetCabViewMode(), ViewCamera::FixedRunby);
    const std::array<float, 3> eye = view_.GetCamera().eye;
    EXPECT_FLOAT_EQ(eye[1], 2.5f);

    // The look vector is the train's centre minus the eye. Camera arrays hold the height second,
    // so look[1] is compared with z and look[2] with y.
    const auto looksAtTrain = [&]
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        train_->GetCentre(x, y, z);
        const std::array<float, 3> look = view_.GetCamera().look;
        return std::fabs(look[0] - (x - eye[0])) < 1e-3f && std::fabs(look[1] - (z - eye[1])) < 1e-3f &&
               std::fabs(look[2] - (y - eye[2])) < 1e-3f;
    };
    // Each tick starts the search for the nearest vehicle afresh.
    view_.ResetRunbyDistance();
    train_->PlaceVehicles(&view_, 0.04f, false);
    EXPECT_TRUE(looksAtTrain());
    // The camera turns on the spot; its eye does not travel with the train.
    EXPECT_EQ(view_.GetCamera().eye, eye);

    // A train the view follows places the cameras itself.
    const std::array<float, 3> look = view_.GetCamera().look;
    train_->MarkFollowedFlag(true);
    view_.ResetRunbyDistance();
    train_->PlaceVehicles(&view_, 0.0f, false);
    EXPECT_EQ(view_.GetCamera().look, look);
}

TEST_F(TrackViewKeysTest, MovingRecordsTheWindowsSize)
{
    // Both arguments are 0, so the size recorded cannot have come from them.
    view_.OnMove(0, 0);
    EXPECT_EQ(view_.GetWindowSize(), (std::array<int, 2>{640, 480}));
}

// The view's scroll bars.
class TrackViewScrollTest : public HeadlessTrackView
{
protected:
    // The flag is global, so it is put back here even when a test stops early, or later tests
    // would run in the reduced edition.
    ~TrackViewScrollTest() override { CadetMode = false; }
};

TEST_F(TrackViewScrollTest, HorizontalStepsMoveBothPlanCoordinates)
{
    struct Case
    {
        int code;
        float dx, dy;
    };
    // The steps are not mirror images: code 2 takes (500, 700) to (490, 720), while code 3 takes
    // it to (510, 690). Code 5 moves nothing.
    for (const Case c : {Case{0, -1, 1}, Case{1, 1, -1}, Case{2, -10, 20}, Case{3, 10, -10}, Case{5, 0, 0}})
    {
        view.SetViewCentre(500.0f, 700.0f, 0.0f);
        view.OnHScroll(c.code);
        EXPECT_EQ(view.GetFocusPoint()[0], 500.0f + c.dx) << c.code;
        EXPECT_EQ(view.GetFocusPoint()[1], 700.0f + c.dy) << c.code;
    }
}

TEST_F(TrackViewScrollTest, ThePlanViewOfTheReducedEditionKeepsTheBarsOnTheCentre)
{
    std::uint16_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    document.GetCellExtent(minX, minY, maxX, maxY);
    view.SetViewCentre(655350.0f, 1000.0f, 0.0f);
    EXPECT_EQ(window.scrollBars[0], (std::array<int, 3>{})) << "only in the reduced edition's plan view";

    CadetMode = true;
    view.SetCameraMode('5', 0, 0);
    view.SetViewCentre(655350.0f, 1000.0f, 0.0f);
    // Bar positions are a tenth of the coordinate: 655350 gives 65535, the largest 16-bit value.
    // The vertical bar runs the other way, so 1000 becomes 100 taken from the sum of its limits.
    EXPECT_EQ(window.scrollBars[0], (std::array<int, 3>{minX, maxX, 65535}));
    EXPECT_EQ(window.scrollBars[1], (std::array<int, 3>{minY, maxY, maxY + minY - 100}));
}

} // namespace
