#include "render/ScenePasses.h"

#include "app/Cell.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/DisplayRanges.h"
#include "render/LinkDrawing.h"
#include "render/RenderObject.h"
#include "tests/render/HeadlessTrackView.h"

#include <algorithm>
#include <vector>

TEST(CellRectTest, SpansTheRadiusAroundTheCameraCellCutAtTheMapEdges)
{
    struct Case
    {
        float x, y;
        int radius;
        CellRect expected;
    };
    const Case cases[] = {
        {20000, 30000, 200, {1800, 2800, 2200, 3200}},
        // Near the origin the square is cut at cell 0.
        {1005, 15, 200, {0, 0, 300, 201}},
        {2005, 2005, 200, {0, 0, 400, 400}},
        {655300, 20000, 200, {65330, 1800, 65535, 2200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const CellRect rect = CellRectAround(c.x, c.y, c.radius);
        EXPECT_EQ(rect.x1, c.expected.x1);
        EXPECT_EQ(rect.y1, c.expected.y1);
        EXPECT_EQ(rect.x2, c.expected.x2);
        EXPECT_EQ(rect.y2, c.expected.y2);
    }
}

TEST(RouteSetStateTest, PointsSetAgainstALinkFadeOverEightyDraws)
{
    cLink link(nullptr);
    LinkRenderState& state = link.GetRenderState();
    state.junction[0] = true;
    state.selected[0] = false;
    UpdateRouteSetState(link);
    EXPECT_EQ(state.routeSetState, 1);
    EXPECT_EQ(state.previousRouteSetState, 0);
    EXPECT_FLOAT_EQ(state.routeSetFade, 0.9875f);
    for (int draw = 1; draw < 80; ++draw)
        UpdateRouteSetState(link);
    EXPECT_NEAR(state.routeSetFade, 0.0f, 1e-4f);
    UpdateRouteSetState(link);
    EXPECT_EQ(state.routeSetFade, 0.0f) << "never below 0";

    // A change during the blend blends from the state it was heading for.
    state.selected[0] = true;
    UpdateRouteSetState(link);
    for (int draw = 0; draw < 10; ++draw)
        UpdateRouteSetState(link);
    state.junction[1] = true;
    state.selected[0] = false;
    UpdateRouteSetState(link);
    EXPECT_EQ(state.routeSetState, 3) << "set against the link at both ends";
    EXPECT_EQ(state.previousRouteSetState, 0);
    EXPECT_FLOAT_EQ(state.routeSetFade, 0.9875f);
}

namespace
{

// A layout on the headless view with a short track drawing distance, and a
// camera looking along +y from a point in the layout.
class ScenePassesTest : public HeadlessTrackView
{
protected:
    static constexpr float Base = 20000.0f;
    static constexpr float Range = 100.0f;

    ScenePassesTest() { DisplayRangesInForce.metres[DisplayRanges::Track] = static_cast<int>(Range); }
    ~ScenePassesTest() override { ResetDisplayRanges(); }

    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(&document, x, y);
        document.GetCell(x, y, true)->AddNode(node);
        return node;
    }
    cLink* Lay(cNode* start, cNode* end) { return new cLink(&document, TrackLayingSettings{}, start, end); }

    void LookAlongY(float x, float y) { view.SetCamera(x, 2.0f, y, 0.0f, 0.0f, 100.0f); }
    const ScenePasses& Passes() { return view.GetScenePasses(); }
};

} // namespace

TEST_F(ScenePassesTest, DefaultRangesDrawFourHundredAndOneCellsAroundTheCamera)
{
    ResetDisplayRanges();
    LookAlongY(Base + 3, Base + 7);
    view.RenderFrame();
    const CellRect& rect = Passes().GetCellRect();
    EXPECT_EQ(rect.x2 - rect.x1 + 1, 401);
    EXPECT_EQ(rect.y2 - rect.y1 + 1, 401);
    EXPECT_EQ(rect.x1, 1800);
    EXPECT_EQ(rect.y1, 1800);
    EXPECT_TRUE(view.GetWorker().IsRunning()) << "the frame starts the worker";
}

TEST_F(ScenePassesTest, ALinkStaysListedWhileInViewAfterItsEndsLeaveTheRange)
{
    cNode* near = AddNode(Base, Base - 150);
    cNode* far = AddNode(Base, Base + 150);
    cLink* link = Lay(near, far);

    // The near end is in view: the fetch lists it and its link.
    LookAlongY(Base, Base - 200);
    view.RenderFrame();
    EXPECT_TRUE(Passes().GetNodes().Contains(near));
    EXPECT_FALSE(Passes().GetNodes().Contains(far));
    ASSERT_TRUE(Passes().GetLinks().Contains(link));

    // Both ends out of range, the middle of the link ahead.
    LookAlongY(Base, Base - 40);
    ASSERT_TRUE(IsLinkInView(*link, view));
    view.RenderFrame();
    EXPECT_FALSE(Passes().GetNodes().Contains(near)) << "out of range";
    EXPECT_TRUE(Passes().GetLinks().Contains(link));

    // Out of view: the first link pass drops it.
    LookAlongY(Base + 1000, Base);
    view.RenderFrame();
    EXPECT_EQ(Passes().GetLinks().Count(), 0);
}

TEST_F(ScenePassesTest, ALinkDrawnTwiceBeforeItsBuildIsQueuedOnce)
{
    cLink* link = Lay(AddNode(Base, Base + 10), AddNode(Base, Base + 60));
    LookAlongY(Base, Base);
    view.RenderFrame();
    view.RenderFrame();
    EXPECT_EQ(view.GetLinkBuildQueue().GetBuildQueueCount(), 1);
    EXPECT_TRUE(link->GetRenderState().buildRequested);
}

TEST_F(ScenePassesTest, LinksAreDiscardedOnlyWhenBothEndsAreOutOfRange)
{
    cNode* start = AddNode(Base, Base);
    cNode* end = AddNode(Base, Base + 500);
    cLink* link = Lay(start, end);
    LinkRenderState& state = link->GetRenderState();
    state.mainObject = view.GetDevice()->NewObject();
    state.buildRequested = true;

    // The middle is far; the start end is near.
    LookAlongY(Base + 50, Base);
    EXPECT_FALSE(CheckLinkDiscard(*link, view));
    EXPECT_NE(state.mainObject, nullptr);

    LookAlongY(Base + 50, Base + 250);
    EXPECT_TRUE(CheckLinkDiscard(*link, view));
    EXPECT_EQ(state.mainObject, nullptr);
    EXPECT_FALSE(state.buildRequested);
    EXPECT_EQ(view.GetLinkBuildQueue().GetDeleteQueueCount(), 1);
}

TEST_F(ScenePassesTest, ALinkFarOutsideTheViewIsNotInView)
{
    cLink* link = Lay(AddNode(Base, Base + 300), AddNode(Base, Base + 320));
    LookAlongY(Base, Base);
    EXPECT_FALSE(IsLinkInView(*link, view)) << "ends beyond the range and farther than its length";
    LookAlongY(Base + 3, Base + 298);
    EXPECT_TRUE(IsLinkInView(*link, view)) << "an end right by the camera, though behind it";
}

TEST_F(ScenePassesTest, AFreedLinkLeavesTheListAndTheBuildQueue)
{
    cLink* link = Lay(AddNode(Base, Base + 10), AddNode(Base, Base + 60));
    LookAlongY(Base, Base);
    view.RenderFrame();
    ASSERT_TRUE(Passes().GetLinks().Contains(link));
    delete link;
    EXPECT_EQ(Passes().GetLinks().Count(), 0);
    EXPECT_EQ(view.GetLinkBuildQueue().GetBuildQueueCount(), 0);
    view.RenderFrame();
}

namespace
{

// Notes how many draws the device had seen when the node pass reached it.
class DrawCountingFeature final : public cFeature
{
public:
    DrawCountingFeature(cTrackDoc* document, const platform::gfx::RecordingDevice& device)
        : cFeature(document), device_(device)
    {
    }
    void BuildGeometry(LayoutView*, xDirectX*, int, cNode*) override { drawsSeen = device_.draws.size(); }
    std::size_t drawsSeen = 0;

private:
    const platform::gfx::RecordingDevice& device_;
};

} // namespace

TEST_F(ScenePassesTest, NodesDrawBeforeLinksAndTheStatisticsFollowThePasses)
{
    cNode* start = AddNode(Base, Base + 10);
    cLink* link = Lay(start, AddNode(Base, Base + 60));
    auto* feature = new DrawCountingFeature(&document, Device());
    start->AddFeature(feature);
    // A built link of one triangle, told apart from the ground by its size.
    xObject* object = view.GetDevice()->NewObject();
    ASSERT_EQ(object->CreateVertexBuffer(3, 32, 0x112), 0);
    object->SetPrimitiveType(static_cast<int>(platform::gfx::PrimitiveType::TriangleList));
    object->SetPrimitiveCount(1);
    link->GetRenderState().mainObject = object;
    link->GetRenderState().buildRequested = true;

    view.SetStatisticsShown(true);
    LookAlongY(Base, Base);
    view.RenderFrame();

    const auto& draws = Device().draws;
    const auto linkDraw = std::find_if(draws.begin(), draws.end(),
                                       [](const platform::gfx::RecordingDevice::Draw& draw) {
                                           return draw.type == platform::gfx::PrimitiveType::TriangleList &&
                                                  draw.primitiveCount == 1;
                                       });
    ASSERT_NE(linkDraw, draws.end());
    EXPECT_GT(feature->drawsSeen, 0u) << "the ground is drawn before the scene";
    EXPECT_LE(feature->drawsSeen, static_cast<std::size_t>(linkDraw - draws.begin()));

    // The rectangle, the lists and five timings.
    const auto& places = Device().screenImagePlaces;
    for (const std::pair<int, int>& place : {std::pair{600, 22}, {600, 82}, {240, 22}, {240, 102}})
        EXPECT_NE(std::find(places.begin(), places.end(), place), places.end())
            << place.first << "," << place.second;
}

TEST_F(ScenePassesTest, PointsThrownUnderTheViewFadeTheJunctionRails)
{
    TrackLayingSettings settings;
    settings.layParallel = 0;
    settings.autoHand = 0;
    ASSERT_GT(document.LayLink(Base, Base - 30, 0, Base, Base + 20, 0, settings, false), 0.0f);
    ASSERT_GT(document.LayLink(Base, Base + 20, 0, Base, Base + 70, 0, settings, false), 0.0f);
    ASSERT_GT(document.LayLink(Base, Base + 20, 0, Base + 8, Base + 70, 0, settings, false), 0.0f);
    cNode* junction = document.FindNearestNode(Base, Base + 20, 0.5f);
    ASSERT_NE(junction, nullptr);
    std::vector<cLink*> roads;
    for (int end = 0; end < 2; ++end)
    {
        if (junction->GetLink(end, 1) != nullptr)
            roads = {junction->GetLink(end, 0), junction->GetLink(end, 1)};
    }
    ASSERT_EQ(roads.size(), 2u);
    for (cLink* link : roads)
    {
        link->GetRenderState().mainObject = view.GetDevice()->NewObject();
        link->GetRenderState().junctionObject = view.GetDevice()->NewObject();
    }
    LookAlongY(Base, Base);
    const auto draw = [&](cLink* link) { RenderLink(*link, view, false, false); };

    draw(roads[0]);
    draw(roads[1]);
    const int before[2] = {roads[0]->GetRenderState().routeSetState,
                           roads[1]->GetRenderState().routeSetState};
    // Exactly one road is set against; which bit depends on the link's sense.
    ASSERT_TRUE((before[0] == 0) != (before[1] == 0)) << before[0] << " " << before[1];

    junction->SetPoints(true, true, false);
    cLink* thrown = roads[before[0] == 0 ? 0 : 1];
    const LinkRenderState& state = thrown->GetRenderState();
    for (int frame = 0; frame < 80; ++frame)
    {
        draw(thrown);
        if (frame == 0)
        {
            EXPECT_NE(state.routeSetState, 0) << "set against now";
            EXPECT_EQ(state.previousRouteSetState, 0);
            EXPECT_FLOAT_EQ(state.routeSetFade, 0.9875f);
        }
    }
    EXPECT_NEAR(state.routeSetFade, 0.0f, 1e-4f) << "faded over 80 draws";
}

TEST_F(ScenePassesTest, TheReservationLineFollowsTheOptionAndBreaksBehindTheCamera)
{
    cNode* start = AddNode(Base, Base + 10);
    cNode* end = AddNode(Base, Base + 60);
    start->SetHeading(0.0);
    end->SetHeading(0.0);
    cLink* link = Lay(start, end);
    link->GetRenderState().mainObject = view.GetDevice()->NewObject();
    link->Reserve(Base, Base + 10, 1);
    view.Init();
    LookAlongY(Base, Base);
    view.GetDevice()->UpdateProjection();
    const auto lines = [&]
    {
        RenderLabels(*view.GetLabelList(), *view.GetDevice());
        RenderLink(*link, view, false, false);
        std::vector<std::uint32_t> colours;
        for (const cD3DLabel* label = view.GetLabelList()->GetFirst(); label; label = label->next.get())
            colours.push_back(label->kind == cD3DLabel::Line ? label->colour : 0);
        return colours;
    };

    EXPECT_TRUE(lines().empty()) << "\"Signal locking and routing\" is off";
    view.Options().signalLockingAndRouting = 1;
    EXPECT_EQ(lines(), std::vector<std::uint32_t>(10, 0x8000FF00u));

    // From the middle of the link only the half ahead shows.
    LookAlongY(Base, Base + 35);
    view.GetDevice()->UpdateProjection();
    const std::vector<std::uint32_t> ahead = lines();
    EXPECT_GE(ahead.size(), 4u);
    EXPECT_LE(ahead.size(), 5u);
}
