/*
 * Checks what one frame of the scene draws: which cells, nodes and links it fetches, when links
 * are queued, kept or dropped, and what reaches the device. Most tests put nodes into document
 * cells, lay links, aim the camera and run a frame. They then read the lists in ScenePasses, a
 * link's render state, or the draws noted by a recording device. A draw is told apart by its
 * triangle count, so such tests compare with a count taken beforehand. Display ranges, clock,
 * library and step timings are shared by the whole process, so whatever changes them has to put
 * them back.
 */
#include "render/ScenePasses.h"

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "features/Feature.h"
#include "features/RoundHouse.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/LinkDrawing.h"
#include "render/LinkGeometry.h"
#include "render/RenderObject.h"
#include "render/TreeBillboards.h"
#include "signalling/Signal.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SteppingClock.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

// The radius counts cells and a cell is 10 m wide. For x = 20000 the camera cell is 2000, and 200
// cells either way give 1800 to 2200; both edges belong to the rectangle.
TEST(CellRectTest, SpansTheRadiusAroundTheCameraCellCutAtTheMapEdges)
{
    struct Case
    {
        float x, y;
        int radius;
        CellRect expected;
    };
    // In the last row x = 655300 lies in cell 65530, so the right edge would be 65730 and is cut
    // at 65535. In the second row y = 15 lies in cell 1, which gives 201 at the top and 0 at the
    // bottom.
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

// Each call of UpdateRouteSetState moves the fade on by 1/80, so the blend is measured in draws
// and not in time.
TEST(RouteSetStateTest, PointsSetAgainstALinkFadeOverEightyDraws)
{
    cLink link(nullptr);
    LinkRenderState& state = link.GetRenderState();
    state.junction[0] = true;
    state.selected[0] = false;
    link.UpdateRouteSetState();
    // The call that notices the change also takes the first step: the fade restarts at 1 and is 1
    // - 0.0125 = 0.9875 when the call returns.
    EXPECT_EQ(state.routeSetState, 1);
    EXPECT_EQ(state.previousRouteSetState, 0);
    EXPECT_FLOAT_EQ(state.routeSetFade, 0.9875f);
    // 79 more calls make 80 in all. The steps are added up in floats, so the end is compared with
    // a tolerance; the call after that must stop at exactly 0.
    for (int draw = 1; draw < 80; ++draw)
        link.UpdateRouteSetState();
    EXPECT_NEAR(state.routeSetFade, 0.0f, 1e-4f);
    link.UpdateRouteSetState();
    EXPECT_EQ(state.routeSetFade, 0.0f) << "never below 0";

    // A change during the blend blends from the state it was heading for.
    state.selected[0] = true;
    // This starts the blend from 1 back to 0, and the ten calls below leave it unfinished. The
    // next change must then blend from 0, the state being approached, and start a full fade again.
    link.UpdateRouteSetState();
    for (int draw = 0; draw < 10; ++draw)
        link.UpdateRouteSetState();
    // With only junction[0] set against the link the state was 1; with both ends it is 3. The test
    // does not touch selected[1], so the result relies on its initial value being false.
    state.junction[1] = true;
    state.selected[0] = false;
    link.UpdateRouteSetState();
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
    // Puts the tests well inside the map, in cell 2000, so that the cell rectangle is not cut at
    // an edge.
    static constexpr float Base = 20000.0f;
    static constexpr float Range = 100.0f;

    // The range lies in a global that the passes read, so the destructor has to restore it or
    // tests that run later would draw with 100 m.
    ScenePassesTest() { DisplayRangesInForce.metres[DisplayRanges::Track] = static_cast<int>(Range); }
    ~ScenePassesTest() override { ResetDisplayRanges(); }

    // The node must go into the cell of its own position, because the passes fetch nodes by cell;
    // a node that is only constructed would not be found.
    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(&document, x, y);
        document.GetCell(x, y, true)->AddNode(node);
        return node;
    }
    // The link's constructor hooks it to both nodes, so callers may drop the result and still
    // reach the link through GetLink on either node.
    cLink* Lay(cNode* start, cNode* end) { return new cLink(&document, TrackLayingSettings{}, start, end); }

    // The camera takes x, height, y. The last three values are a direction from the eye and not a
    // point in the layout: 100 along y, level.
    void LookAlongY(float x, float y) { view.SetCamera(x, 2.0f, y, 0.0f, 0.0f, 100.0f); }
    const ScenePasses& Passes() { return view.GetScenePasses(); }
};

} // namespace

TEST_F(ScenePassesTest, DefaultRangesDrawFourHundredAndOneCellsAroundTheCamera)
{
    // Undoes the short range set by the fixture's constructor, which would give a smaller
    // rectangle.
    ResetDisplayRanges();
    LookAlongY(Base + 3, Base + 7);
    view.RenderFrame();
    const CellRect& rect = Passes().GetCellRect();
    // 200 cells on each side and the camera's own make 401. The 3 m and 7 m offsets stay within
    // cell 2000, so the rectangle still starts at 1800.
    EXPECT_EQ(rect.x2 - rect.x1 + 1, 401);
    EXPECT_EQ(rect.y2 - rect.y1 + 1, 401);
    EXPECT_EQ(rect.x1, 1800);
    EXPECT_EQ(rect.y1, 1800);
    EXPECT_TRUE(view.GetWorker().IsRunning()) << "the frame starts the worker";
}

// The link is 300 m long and the range 100 m, so the camera can stand where neither end is in
// range while the link still passes by.
TEST_F(ScenePassesTest, ALinkStaysListedWhileInViewAfterItsEndsLeaveTheRange)
{
    cNode* near = AddNode(Base, Base - 150);
    cNode* far = AddNode(Base, Base + 150);
    cLink* link = Lay(near, far);

    // The near end is in view: the fetch lists it and its link.
    LookAlongY(Base, Base - 200);
    view.RenderFrame();
    EXPECT_TRUE(Passes().GetNodes().Contains(near));
    EXPECT_TRUE(Passes().GetNodes().Contains(far)) << "its link's other end is seen";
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

TEST_F(ScenePassesTest, ANodeOutOfSightIsDrawnForASeenNeighbourOrItsRoundhouse)
{
    // Behind the camera, each 50 m off: one joined to a node ahead, one
    // holding a roundhouse, one alone.
    LookAlongY(Base, Base);
    view.GetDevice()->UpdateProjection();
    // Both ends stand 5 m to the right of the line of sight, so the link does not cross it. The
    // node is therefore drawn because its neighbour is seen, and for no other reason.
    cNode* joined = AddNode(Base + 5, Base - 50);
    Lay(joined, AddNode(Base + 5, Base + 50));
    cNode* roundhouse = AddNode(Base - 5, Base - 50);
    roundhouse->AddFeature(new cRoundHouse(&document));
    cNode* alone = AddNode(Base, Base - 60);
    view.RenderFrame();
    EXPECT_TRUE(Passes().GetNodes().Contains(joined));
    EXPECT_TRUE(Passes().GetNodes().Contains(roundhouse));
    EXPECT_FALSE(Passes().GetNodes().Contains(alone));

    // From more than 100 m the roundhouse needs its node in sight.
    LookAlongY(Base, Base + 60);
    view.RenderFrame();
    EXPECT_FALSE(Passes().GetNodes().Contains(roundhouse));
}

TEST_F(ScenePassesTest, NodesOutOfSightAreDrawnWhenTheirLinkCrossesTheLineOfSight)
{
    LookAlongY(Base, Base);
    view.GetDevice()->UpdateProjection();
    // A bearing is measured from the line of sight, right positive, and a link crosses when its
    // ends have opposite signs. Straight behind is 3.14159, which wraps at 3.141 to about -3.1404
    // and so counts as left. Hence the link from there to the right (about 2.86) crosses, and the
    // one to the left (about -2.90) does not.
    struct Case
    {
        const char* what;
        float x1, y1, x2, y2;
        bool drawn;
    } const cases[] = {
        {"across, ahead", Base - 60, Base + 10, Base + 60, Base + 10, true},
        {"beside, one side", Base + 70, Base + 30, Base + 90, Base + 30, false},
        {"across, behind", Base - 20, Base - 40, Base + 20, Base - 45, true},
        {"from right behind to the right", Base, Base - 70, Base + 20, Base - 70, true},
        {"from right behind to the left", Base, Base - 80, Base - 20, Base - 80, false},
    };
    // Kept in the order of the cases, so that index i below finds the nodes of case i. The pairs
    // share no node, so one pair cannot cause another to be drawn.
    std::vector<std::pair<cNode*, cNode*>> laid;
    for (const Case& c : cases)
    {
        cNode* a = AddNode(c.x1, c.y1);
        cNode* b = AddNode(c.x2, c.y2);
        Lay(a, b);
        laid.emplace_back(a, b);
    }
    view.RenderFrame();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(Passes().GetNodes().Contains(laid[i].first), cases[i].drawn) << cases[i].what;
        EXPECT_EQ(Passes().GetNodes().Contains(laid[i].second), cases[i].drawn) << cases[i].what;
    }
}

// The rule worked out node by node the plain way: a node is drawn when seen, when a
// neighbour is seen or lies on the other side of the line of sight (bearings
// wrapped with the layouts' half turn), or near the camera with a roundhouse.
TEST_F(ScenePassesTest, ALargeLayoutDrawsTheNodesTheRuleGivesNodeByNode)
{
    // A 25 x 25 grid 7 m apart around the camera, its points shifted a
    // little, the column through the camera left straight so that nodes lie
    // exactly on the line of sight ahead and behind; each node linked to its
    // east and north neighbours, and some holding a roundhouse.
    constexpr int Side = 25;
    constexpr float Step = 7.0f;
    std::vector<cNode*> grid;
    std::vector<cLink*> links;
    // A fixed seed gives the same grid in every run, so a failure can be repeated.
    std::uint32_t noise = 12345;
    const auto shift = [&noise]
    {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give 0 up to just below 1, so the shift runs
        // from -2 to just below 2 m. Neighbours 7 m apart thus stay at least 3 m apart along the
        // grid.
        return static_cast<float>(noise >> 8) / float(1u << 24) * 4.0f - 2.0f;
    };
    for (int row = 0; row < Side; ++row)
    {
        for (int column = 0; column < Side; ++column)
        {
            // Column 12 of 0 to 24 gets x = Base exactly. These nodes test bearings of 0 and of
            // the half turn, which shifted nodes would hardly ever hit.
            const bool straight = column == Side / 2;
            const float x = Base + (column - Side / 2) * Step + (straight ? 0.0f : shift());
            const float y = Base + (row - Side / 2) * Step + (straight ? 0.0f : shift());
            grid.push_back(AddNode(x, y));
            // The grid is filled row by row, so the entry before the last is the western
            // neighbour, and the entry 25 before the last is the southern one.
            if (column > 0)
                links.push_back(Lay(grid[grid.size() - 2], grid.back()));
            if (row > 0)
                links.push_back(Lay(grid[grid.size() - 1 - Side], grid.back()));
            // Indices 0, 37, 74 up to 592 match, which spreads 17 roundhouses over the 625 nodes
            // and over different columns.
            if ((row * Side + column) % 37 == 0)
                grid.back()->AddFeature(new cRoundHouse(&document));
        }
    }
    // The expected answer, worked out for one node from the view's present camera. It must be
    // asked only after SetCamera, and it shares IsVisibleWithin with the passes, so it checks the
    // rule and not the visibility test itself.
    const auto plain = [&](const cNode& node)
    {
        const auto visible = [&](const cNode& n)
        { return view.IsVisibleWithin(n.GetX(), n.GetY(), n.GetHeight(), Range); };
        if (visible(node))
            return true;
        const std::array<float, 3> eye = view.GetCameraEye();
        float lookX = 0, lookHeight = 0, lookY = 0;
        view.GetCameraTarget(lookX, lookHeight, lookY);
        const auto bearing = [&](const cNode& n)
        {
            // The eye is stored as x, height, y, hence indices 0 and 2. Subtracting the bearing of
            // the look direction makes 0 straight ahead.
            double b = std::atan2(n.GetX() - eye[0], n.GetY() - eye[2]) - std::atan2(lookX, lookY);
            // The half turn is 3.141 and not pi, and this matters for the straight column. Looking
            // along +y, a node dead behind goes from 3.14159 to -3.1404 and counts as left;
            // looking along -y it goes from -3.14159 to 3.1404 and counts as right.
            while (b > 3.141)
                b -= 2 * 3.141;
            while (b < -3.141)
                b += 2 * 3.141;
            return b;
        };
        for (int end = 0; end < 2; ++end)
        {
            // Covers both ends with four slots each, so crossing links and branches are found
            // whichever end they were attached to.
            for (int slot = 0; slot < 4; ++slot)
            {
                const cLink* link = node.GetLink(end, slot);
                const cNode* far = link != nullptr ? link->OtherNode(&node) : nullptr;
                // The product must be below 0. A node exactly ahead has bearing 0, so its link
                // does not count as crossing, whichever side the other end is on.
                if (far != nullptr && (visible(*far) || bearing(node) * bearing(*far) < 0.0))
                    return true;
            }
        }
        const cFeature* feature = node.GetFirstFeature();
        // Only the first feature is looked at, and the distance is taken on the ground without
        // height.
        return std::hypot(node.GetX() - eye[0], node.GetY() - eye[2]) < 100.0f && feature != nullptr &&
               dynamic_cast<const cRoundHouse*>(feature) != nullptr;
    };
    struct Camera
    {
        float x, y, lookX, lookY;
    } const cameras[] = {
        {Base, Base, 0.0f, 100.0f},  // along the straight column
        {Base, Base, 0.0f, -100.0f}, // back along it
        {Base, Base, 100.0f, 37.0f}, // across the grid
        {Base + 3.5f, Base - 40, -60.0f, 80.0f},
        {Base - 80, Base - 80, 100.0f, 100.0f}, // from a corner, the grid ahead
    };
    for (const Camera& camera : cameras)
    {
        SCOPED_TRACE(testing::Message() << camera.x - Base << ", " << camera.y - Base << " towards "
                                        << camera.lookX << ", " << camera.lookY);
        view.SetCamera(camera.x, 2.0f, camera.y, camera.lookX, 0.0f, camera.lookY);
        view.RenderFrame();
        int drawn = 0;
        for (cNode* node : grid)
        {
            const bool expected = plain(*node);
            drawn += expected ? 1 : 0;
            EXPECT_EQ(Passes().GetNodes().Contains(node), expected)
                << node->GetX() - Base << ", " << node->GetY() - Base;
        }
        // Together with the check of each node this shows that the list holds nothing twice and
        // nothing from outside the grid.
        EXPECT_EQ(Passes().GetNodes().Count(), drawn);
        // Every link seen at an end or in view is listed for drawing.
        for (cLink* link : links)
        {
            const auto visible = [&](const cNode* n)
            { return view.IsVisibleWithin(n->GetX(), n->GetY(), n->GetHeight(), Range); };
            // Tested in one direction only: a link that meets none of these conditions may be
            // listed or not without failing the test.
            if (visible(link->GetStartNode()) || visible(link->GetEndNode()) || IsLinkInView(*link, view))
            {
                EXPECT_TRUE(Passes().GetLinks().Contains(link));
            }
        }
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, Side * Side) << "every node drawn tells nothing";
    }
}

// The first frame queues the link and sets buildRequested; the second finds the flag set and must
// not add it again.
TEST_F(ScenePassesTest, ALinkDrawnTwiceBeforeItsBuildIsQueuedOnce)
{
    cLink* link = Lay(AddNode(Base, Base + 10), AddNode(Base, Base + 60));
    LookAlongY(Base, Base);
    view.RenderFrame();
    view.RenderFrame();
    EXPECT_EQ(view.GetLinkBuildQueue().GetBuildQueueCount(), 1);
    EXPECT_TRUE(link->GetRenderState().buildRequested);
}

// The discard goes by the two ends and not by the middle, and the link is 500 m long to keep these
// apart. CheckLinkDiscard is called directly, without a frame.
TEST_F(ScenePassesTest, LinksAreDiscardedOnlyWhenBothEndsAreOutOfRange)
{
    cNode* start = AddNode(Base, Base);
    cNode* end = AddNode(Base, Base + 500);
    cLink* link = Lay(start, end);
    LinkRenderState& state = link->GetRenderState();
    // An empty object stands for a finished build, so there is something to throw away.
    state.mainObject.reset(view.GetDevice()->NewObject());
    state.buildRequested = true;

    // The middle is far; the start end is near.
    LookAlongY(Base + 50, Base);
    EXPECT_FALSE(CheckLinkDiscard(*link, view));
    EXPECT_NE(state.mainObject, nullptr);

    // Both ends are now about 255 m off, although the middle is only 50 m away. The object goes to
    // the delete queue, and buildRequested is cleared so that the link can be queued again when it
    // comes back into range.
    LookAlongY(Base + 50, Base + 250);
    EXPECT_TRUE(CheckLinkDiscard(*link, view));
    EXPECT_EQ(state.mainObject, nullptr);
    EXPECT_FALSE(state.buildRequested);
    EXPECT_EQ(view.GetLinkBuildQueue().GetDeleteQueueCount(), 1);
}

// The link is only 20 m long and starts 300 m ahead, three times the range, so looking straight at
// it is not enough.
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
    // The list and the build queue hold plain pointers, so the link has to take itself out of both
    // when it is destroyed.
    delete link;
    EXPECT_EQ(Passes().GetLinks().Count(), 0);
    EXPECT_EQ(view.GetLinkBuildQueue().GetBuildQueueCount(), 0);
    // Runs over the lists once more, where a pointer left behind would be followed.
    view.RenderFrame();
}

namespace
{

// Notes how many draws the device had seen when the node pass reached it.
class DrawCountingFeature final : public cFeature
{
public:
    // The device is kept by reference and has to outlive the feature.
    DrawCountingFeature(cTrackDoc* document, const platform::gfx::RecordingDevice& device)
        : cFeature(document), device_(device)
    {
    }
    // Each call overwrites the count, so the last one stands. That is the strictest value for the
    // check that links come later.
    void BuildGeometry(FeatureDrawer&, int, cNode*) override { drawsSeen = device_.draws.size(); }
    std::size_t drawsSeen = 0;

private:
    const platform::gfx::RecordingDevice& device_;
};

} // namespace

TEST_F(ScenePassesTest, NodesDrawBeforeLinksAndTheStatisticsFollowThePasses)
{
    // The feature sits on the link's start node, so the node pass reaches it in the same frame
    // that draws the link.
    cNode* start = AddNode(Base, Base + 10);
    cLink* link = Lay(start, AddNode(Base, Base + 60));
    auto* feature = new DrawCountingFeature(&document, Device());
    start->AddFeature(feature);
    // A built link of one triangle, told apart from the ground by its size.
    xObject* object = view.GetDevice()->NewObject();
    ASSERT_EQ(object->CreateVertexBuffer(3, 32, 0x112), 0);
    object->SetPrimitiveType(static_cast<int>(platform::gfx::PrimitiveType::TriangleList));
    object->SetPrimitiveCount(1);
    // The link takes over the object here. The flag set next marks the build as already asked for,
    // so the frame draws this triangle and does not queue the link.
    link->GetRenderState().mainObject.reset(object);
    link->GetRenderState().buildRequested = true;

    // Has to be on before the frame, since the places checked below are recorded while it is
    // drawn.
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
    // The count equals the index of the next draw. If the feature saw 5 draws, numbers 0 to 4, the
    // link's own must be number 5 or later.
    EXPECT_LE(feature->drawsSeen, static_cast<std::size_t>(linkDraw - draws.begin()));

    // The rectangle, the lists and five timings.
    const auto& places = Device().screenImagePlaces;
    for (const std::pair<int, int>& place : {std::pair{600, 22}, {600, 82}, {240, 22}, {240, 102}})
        EXPECT_NE(std::find(places.begin(), places.end(), place), places.end())
            << place.first << "," << place.second;
}

// Uses real points laid by the document, so that throwing them reaches the links through the node.
// The state moves on only when a link is drawn.
TEST_F(ScenePassesTest, PointsThrownUnderTheViewFadeTheJunctionRails)
{
    TrackLayingSettings settings;
    settings.layParallel = 0;
    settings.autoHand = 0;
    // Three links meet at Base + 20: the approach from the south, the straight road on, and a road
    // that ends 8 m to the east.
    ASSERT_GT(document.LayLink(Base, Base - 30, 0, Base, Base + 20, 0, settings, false), 0.0f);
    ASSERT_GT(document.LayLink(Base, Base + 20, 0, Base, Base + 70, 0, settings, false), 0.0f);
    ASSERT_GT(document.LayLink(Base, Base + 20, 0, Base + 8, Base + 70, 0, settings, false), 0.0f);
    cNode* junction = document.FindNearestNode(Base, Base + 20, 0.5f);
    ASSERT_NE(junction, nullptr);
    std::vector<cLink*> roads;
    // The branching end of the node is not known beforehand. It is the one with a second link in
    // slot 1, and its two slots are the two roads.
    for (int end = 0; end < 2; ++end)
    {
        if (junction->GetLink(end, 1) != nullptr)
            roads = {junction->GetLink(end, 0), junction->GetLink(end, 1)};
    }
    ASSERT_EQ(roads.size(), 2u);
    for (cLink* link : roads)
    {
        // Empty objects stand in for finished builds, so RenderLink treats the roads as built.
        link->GetRenderState().mainObject.reset(view.GetDevice()->NewObject());
        link->GetRenderState().junctionObject.reset(view.GetDevice()->NewObject());
    }
    LookAlongY(Base, Base);
    const auto draw = [&](cLink* link) { RenderLink(*link, view, false, false); };

    // Both roads are drawn once to bring their states up to date with the points as they were
    // laid.
    draw(roads[0]);
    draw(roads[1]);
    const int before[2] = {roads[0]->GetRenderState().routeSetState,
                           roads[1]->GetRenderState().routeSetState};
    // Exactly one road is set against; which bit depends on the link's sense.
    ASSERT_TRUE((before[0] == 0) != (before[1] == 0)) << before[0] << " " << before[1];

    junction->SetPoints(true, true, false);
    // The road that was set until now has state 0, so its fade must start from 0. The other road
    // would blend the opposite way.
    cLink* thrown = roads[before[0] == 0 ? 0 : 1];
    const LinkRenderState& state = thrown->GetRenderState();
    // The first draw notices the throw and takes the first of the 80 steps of 0.0125, so the last
    // one ends at 0.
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

// The line is made of separate pieces, and those behind the camera are left out.
TEST_F(ScenePassesTest, TheReservationLineFollowsTheOptionAndBreaksBehindTheCamera)
{
    cNode* start = AddNode(Base, Base + 10);
    cNode* end = AddNode(Base, Base + 60);
    // Both headings lie along +y, the direction from one node to the other, so the link is
    // straight and its pieces are easy to count.
    start->SetHeading(0.0);
    end->SetHeading(0.0);
    cLink* link = Lay(start, end);
    link->GetRenderState().mainObject.reset(view.GetDevice()->NewObject());
    link->Reserve(Base, Base + 10, 1);
    view.Init();
    LookAlongY(Base, Base);
    view.GetDevice()->UpdateProjection();
    const auto lines = [&]
    {
        // Drawing the labels empties the list, so each call returns only the lines of its own
        // RenderLink. Without this the ten lines of the second call would be counted again in the
        // third.
        RenderLabels(*view.GetLabelList(), *view.GetDevice());
        RenderLink(*link, view, false, false);
        std::vector<std::uint32_t> colours;
        // Any label that is not a line gives 0 and so spoils the comparison with the expected
        // colour.
        for (const cD3DLabel* label = view.GetLabelList()->GetFirst(); label; label = label->next.get())
            colours.push_back(label->kind == cD3DLabel::Line ? label->colour : 0);
        return colours;
    };

    EXPECT_TRUE(lines().empty()) << "\"Signal locking and routing\" is off";
    view.Options().signalLockingAndRouting = 1;
    // Ten pieces for a link of 50 m make 5 m each.
    EXPECT_EQ(lines(), std::vector<std::uint32_t>(10, 0x8000FF00u));

    // From the middle of the link only the half ahead shows.
    LookAlongY(Base, Base + 35);
    view.GetDevice()->UpdateProjection();
    const std::vector<std::uint32_t> ahead = lines();
    EXPECT_GE(ahead.size(), 4u);
    EXPECT_LE(ahead.size(), 5u);
}

// No link is laid, so no build is waiting; only the frame still to be drawn after the reset can
// make the scene unsettled.
TEST_F(ScenePassesTest, AResizedDeviceIsNotSettledUntilAFrameIsDrawnAgain)
{
    LookAlongY(Base, Base);
    view.RenderFrame();
    ASSERT_TRUE(view.IsSceneSettled());
    // The reset drops every link's buffers; they are queued by the next frame.
    view.D3DResize();
    EXPECT_FALSE(view.IsSceneSettled());
    view.RenderFrame();
    EXPECT_TRUE(view.IsSceneSettled());
}

namespace
{

// A one-triangle object, told apart from the ground and the sky by its size.
xObject* OneTriangle(xDirectX& device)
{
    // The caller owns the object. The check below is an EXPECT because ASSERT returns without a
    // value and cannot be used in a function that returns one.
    xObject* object = device.NewObject();
    EXPECT_EQ(object->CreateVertexBuffer(3, 32, 0x112), 0);
    object->SetPrimitiveType(static_cast<int>(platform::gfx::PrimitiveType::TriangleList));
    object->SetPrimitiveCount(1);
    return object;
}

// Counts lists of exactly this many triangles. Other parts of the scene may have the same number,
// so callers compare with a count taken without the thing they look for.
std::size_t CountDraws(const platform::gfx::RecordingDevice& device, int primitives)
{
    return static_cast<std::size_t>(
        std::count_if(device.draws.begin(), device.draws.end(),
                      [primitives](const platform::gfx::RecordingDevice::Draw& draw) {
                          return draw.type == platform::gfx::PrimitiveType::TriangleList &&
                                 draw.primitiveCount == primitives;
                      }));
}

std::unique_ptr<cTreeItem> Tree(std::uint8_t kind, float x, float y, float width, float height)
{
    auto tree = std::make_unique<cTreeItem>(kind);
    tree->SetPosition(x, y, 0.0f);
    tree->SetSize(width, height);
    return tree;
}

} // namespace

TEST_F(ScenePassesTest, TerrainOffIsStillTimedAndSceneryOffLeavesTheTreeQueue)
{
    if (document.GetTerrain() == nullptr)
        document.NewTerrain();
    // This clock moves on by itself when it is read, so a pass that is timed but draws nothing
    // measures 1, and a pass that is skipped keeps 0.
    SteppingClock stepping{1, 1000000};
    platform::SetCurrentClock(&stepping);
    view.Options().showTerrain = 0;
    view.Options().showScenery = 0;
    TreeBillboards& queue = view.GetScenePasses().GetTreeBillboards();
    // The tree is destroyed at the end of this statement, while the queue is drawn from two frames
    // later, so the queue must not depend on the tree itself.
    queue.Queue(*Tree(3, Base, Base + 30, 4, 8));
    LookAlongY(Base, Base);
    view.RenderFrame();
    // The local clock was set by address, so the fixture's clock has to be back before this test
    // ends.
    platform::SetCurrentClock(&clock);

    EXPECT_EQ(Passes().GetTiming(ScenePasses::Terrain), 1) << "measured with nothing drawn";
    EXPECT_EQ(queue.Count(), 1) << "no billboard pass without scenery";
    EXPECT_EQ(Passes().GetTiming(ScenePasses::TreeBillboards), 0);
    const std::size_t withoutTrees = CountDraws(Device(), 4);

    // Drops the draws of the first frame, so that the second is counted alone.
    Device().draws.clear();
    view.Options().showScenery = 1;
    view.RenderFrame();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(CountDraws(Device(), 4), withoutTrees + 1) << "one tree, four triangles";
}

TEST_F(ScenePassesTest, TreesNearTheCameraAreDrawnAsOneBatch)
{
    // The trees are put into the cells their positions fall in: y = Base + 31 and Base + 32 both
    // lie in the cell of Base + 30.
    cCell* cell = document.GetCell(Base, Base + 30, true);
    cell->AddTree(Tree(2, Base + 1, Base + 31, 3, 6));
    cell->AddTree(Tree(5, Base + 2, Base + 32, 3, 6));
    // Behind the camera, but right by it.
    document.GetCell(Base, Base - 5, true)->AddTree(Tree(2, Base, Base - 5, 3, 6));
    // In another tree block, far away.
    document.GetCell(Base + 600, Base, true)->AddTree(Tree(2, Base + 600, Base, 3, 6));
    LookAlongY(Base, Base);
    view.Options().showScenery = 0;
    view.RenderFrame();
    const std::size_t withoutTrees = CountDraws(Device(), 12);

    Device().draws.clear();
    view.Options().showScenery = 1;
    view.RenderFrame();
    // Three trees of four triangles make one draw of 12. Separate draws, or the far tree joining
    // in, would give other numbers and not be counted.
    EXPECT_EQ(CountDraws(Device(), 12), withoutTrees + 1) << "three near trees of four triangles each";
    EXPECT_TRUE(view.GetScenePasses().GetTreeBillboards().IsEmpty());
}

// Emits single billboards without a device and checks their vertices. In these cases the units of
// the kind give the row of the image, a tenth of the height each, and the tens give the half: 3 is
// left, row 3, and 14 is right, row 4.
TEST(TreeBillboardTest, NearBillboardsFaceTheCameraWithTheirKindsImage)
{
    struct Case
    {
        std::uint8_t kind;
        float x;
        float width;
        float uLeft, uRight, vTop;
    };
    // The mirroring goes by the tree's x in tenths of a metre: 100.0 is 1000, even, and 100.5 is
    // 1005, odd, which swaps the left and right u.
    const Case cases[] = {
        {3, 100.0f, 4.0f, 0.0f, 0.32569975f, 0.3f},
        // An odd tenth mirrors the image.
        {3, 100.5f, 4.0f, 0.32569975f, 0.0f, 0.3f},
        // Kind 1 is drawn as 14: the right half, row 4.
        {1, 100.0f, 4.0f, 0.5f, 0.82569975f, 0.4f},
        // A bush is half as wide as it is high.
        {4, 100.0f, 9.0f, 0.0f, 0.32569975f, 0.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        TreeBillboards queue;
        queue.Queue(*Tree(c.kind, c.x, 50.0f, c.width, 8.0f));
        ASSERT_EQ(queue.Count(), 1);
        const TreeBillboards::Tree& tree = queue.GetTrees()[0];
        // Room for exactly one tree, which is what EmitNearBillboard writes.
        float v[TreeBillboards::VerticesPerTree * TreeBillboards::FloatsPerVertex];
        // Seen from the south.
        TreeBillboards::EmitNearBillboard(tree, c.x, 0.0f, {0.0f, -1.0f, 0.0f}, v);
        // Fields 0 to 2 are x, height and y, 4 is the upward part of the normal, and 6 and 7 are u
        // and v.
        const auto at = [&](int vertex, int field)
        { return v[vertex * TreeBillboards::FloatsPerVertex + field]; };
        // The bush was queued 9 m wide and 8 m high; its own width is ignored and 8 / 2 = 4 is
        // used.
        const float width = c.kind == 4 ? 4.0f : c.width;
        // Across the line of sight: the image's left edge is east of the tree.
        EXPECT_NEAR(at(0, 0), c.x + width / 2, 1e-4f);
        EXPECT_NEAR(at(6, 0), c.x - width / 2, 1e-4f);
        EXPECT_NEAR(at(1, 0), c.x, 1e-4f);
        EXPECT_NEAR(at(0, 2), 50.0f, 1e-4f);
        // The origin passed above is 1 m below the ground, so the foot stands at 0 - (-1) = 1 and
        // the top at 1 + 8 = 9.
        EXPECT_FLOAT_EQ(at(0, 1), 1.0f);
        EXPECT_FLOAT_EQ(at(2, 1), 9.0f) << "top at the tree's height";
        EXPECT_FLOAT_EQ(at(0, 4), 0.0f);
        EXPECT_FLOAT_EQ(at(2, 4), 1.0f) << "normals lean up at the top";
        EXPECT_NEAR(at(0, 6), c.uLeft, 1e-6f);
        EXPECT_NEAR(at(6, 6), c.uRight, 1e-6f);
        EXPECT_NEAR(at(1, 6), (c.uLeft + c.uRight) / 2, 1e-6f);
        EXPECT_NEAR(at(2, 7), c.vTop, 1e-6f);
        // The foot is a tenth of the image further down than the top, the height of one row.
        EXPECT_NEAR(at(0, 7), c.vTop + 0.1f, 1e-6f);
    }
}

TEST_F(ScenePassesTest, ProcessorSpeedNeedsACountedFetch)
{
    LookAlongY(Base, Base);
    view.RenderFrame();
    // The fixture's clock stands still during the frame, so there is no elapsed count to work out
    // a speed from.
    EXPECT_EQ(Passes().GetProcessorSpeed(), 0.0) << "a fetch of no counts gives no estimate";

    // Now the clock advances between readings, so the fetch takes at least one count.
    SteppingClock stepping{1, 1000000};
    platform::SetCurrentClock(&stepping);
    view.RenderFrame();
    platform::SetCurrentClock(&clock);
    EXPECT_GT(Passes().GetProcessorSpeed(), 0.0);
}

TEST_F(ScenePassesTest, TheStatisticsShowTheDocumentStepAndTheProcessorSpeed)
{
    // A global normally written by the simulation. It is filled by hand here and cleared right
    // after the frame, so later tests do not see it.
    LastSimulationStepTimings.whole = 1000;
    view.SetStatisticsShown(true);
    LookAlongY(Base, Base);
    view.RenderFrame();
    LastSimulationStepTimings = {};
    // The smoothing takes a tenth of each new value: starting from 0, one frame with 1000 gives
    // 100.
    EXPECT_DOUBLE_EQ(Passes().GetSmoothedDocumentTiming(), 100.0);

    // The counts and the tree blocks at the right; at the left the five
    // pass timings, the document step, its five stage bars and the speed.
    const auto& places = Device().screenImagePlaces;
    // Lines are 20 apart and start at 22. In the column at 240 the five timings take 22 to 102,
    // the document step 122, its stages 142 to 222 and the speed 242.
    for (const std::pair<int, int>& place : {std::pair{600, 102}, {240, 122}, {240, 242}})
        EXPECT_NE(std::find(places.begin(), places.end(), place), places.end())
            << place.first << "," << place.second;
}

namespace
{

// A lever frame's drawing, noting where the scene pass asked for it.
class LeverFrameStandIn final : public cFeature
{
public:
    // The class shares only the base with a real lever frame, so the type name is what the scene
    // pass can recognise it by.
    explicit LeverFrameStandIn(cTrackDoc* document) : cFeature(document) { typeName_ = "LeverFrame"; }
    void BuildGeometry(FeatureDrawer&, int pass, cNode* node) override
    {
        ++draws;
        drawnWithPass = pass;
        drawnWithNode = node;
    }
    int draws = 0;
    // Starts at a value other than the expected 0, so that a call which was not made cannot look
    // like a correct one.
    int drawnWithPass = -1;
    // A marker that is not null and must not be followed. It tells a call with a null node from no
    // call at all.
    cNode* drawnWithNode = reinterpret_cast<cNode*>(1);
};

} // namespace

TEST_F(ScenePassesTest, ActiveLeverFramesAreDrawnOncePerFrame)
{
    LeverFrameStandIn frame(&document);
    // The frame is a local object in the document's list, so it must be taken out again before the
    // test ends; this is done ahead of the checks.
    document.GetActiveFeatureList().push_back(&frame);
    LookAlongY(Base, Base);
    view.RenderFrame();
    std::erase(document.GetActiveFeatureList(), &frame);
    EXPECT_EQ(frame.draws, 1);
    EXPECT_EQ(frame.drawnWithPass, 0);
    // The pass draws these features from the document's list and not through a node, so it has
    // none to hand over.
    EXPECT_EQ(frame.drawnWithNode, nullptr);
}

TEST_F(ScenePassesTest, PointsCarryTheirTrackTypesWingRailsAtTheFrog)
{
    TrackLayingSettings settings;
    settings.layParallel = 0;
    settings.autoHand = 0;
    ASSERT_GT(document.LayLink(Base, Base - 30, 0, Base, Base + 20, 0, settings, false), 0.0f);
    ASSERT_GT(document.LayLink(Base, Base + 20, 0, Base, Base + 70, 0, settings, false), 0.0f);
    ASSERT_GT(document.LayLink(Base, Base + 20, 0, Base + 8, Base + 70, 0, settings, false), 0.0f);
    cNode* junction = document.FindNearestNode(Base, Base + 20, 0.5f);
    ASSERT_NE(junction, nullptr);
    // The approach link is reached from its far end, where it is the only link.
    cLink* through = document.FindNearestNode(Base, Base - 30, 0.5f)->GetLink(0, 0);
    ASSERT_NE(through, nullptr);

    // Gives the track type a left and a right wing by model name, so the test needs no library
    // files.
    const char text[] = "SwitchWingL WingL\nSwitchWingR WingR\n";
    const char* cursor = text;
    cTrackType type;
    type.ReadTrackType(cursor, text + std::strlen(text));
    cLibraryEntry left, right;
    const std::unique_ptr<xObject> leftObject(OneTriangle(*view.GetDevice()));
    const std::unique_ptr<xObject> rightObject(OneTriangle(*view.GetDevice()));
    // The first function turns a name into an entry and the second an entry into its object. Both
    // are replaced here, so the wings drawn are the two triangles above and can be asked for their
    // rotation.
    const SwitchWingModels models{[&](const std::string& name) { return name == "WingL" ? &left : &right; },
                                  [&](cLibraryEntry& model)
                                  { return (&model == &left ? leftObject : rightObject).get(); }};

    float frogX = 0, frogY = 0, frogZ = 0, angleA = 0, angleB = 0;
    junction->GetFrogPosition(frogX, frogY, frogZ);
    junction->GetFrogAngles(angleA, angleB);
    // With equal angles the rotation check below could not tell the two wings apart.
    ASSERT_NE(angleA, angleB);
    LookAlongY(Base, Base);
    for (int end = 0; end < 2; ++end)
    {
        if (junction->GetLink(end, 1) == nullptr)
            continue;
        for (int slot = 0; slot < 2; ++slot)
        {
            cLink* road = junction->GetLink(end, slot);
            SCOPED_TRACE(slot);
            // Fills in junction and divergesLeft, which the checks below and the drawing depend
            // on.
            road->UpdateJunctionState();
            LinkRenderState& state = road->GetRenderState();
            // The state arrays are indexed by the link's own ends, 0 for its start and 1 for its
            // end, and not by the ends of the node.
            const int junctionEnd = road->GetStartNode() == junction ? 0 : 1;
            ASSERT_TRUE(state.junction[junctionEnd]);
            state.trackType = &type;
            const std::size_t before = CountDraws(Device(), 1);
            DrawSwitchWings(*road, view, models);
            EXPECT_EQ(CountDraws(Device(), 1), before + 1) << "one wing at the one junction end";
            // A road that diverges to the left carries the right wing, turned to the second frog
            // angle; the other road carries the left wing at the first angle.
            const xObject* drawn = (state.divergesLeft[junctionEnd] ? rightObject : leftObject).get();
            EXPECT_FLOAT_EQ(static_cast<float>(drawn->GetRotation(1)),
                            state.divergesLeft[junctionEnd] ? angleB : angleA);
        }
    }
    // A plain link has no wings.
    through->GetRenderState().trackType = &type;
    // The approach also ends at the points, but on their single side, so neither of its ends is a
    // junction and nothing is drawn although its track type names wings.
    through->UpdateJunctionState();
    const std::size_t before = CountDraws(Device(), 1);
    DrawSwitchWings(*through, view, models);
    EXPECT_EQ(CountDraws(Device(), 1), before);
}

namespace
{

// The starter library's colour light signals along +y from the camera.
class SignalRangeTest : public HeadlessTrackView
{
protected:
    static constexpr float Base = 20000.0f;

    SignalRangeTest()
    {
        // copy_file does not create folders, so this one has to exist first.
        std::filesystem::create_directories(folder_.Path() / "signals");
        std::filesystem::copy_file(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data" / "signals" / "Colour Light.sig")
                .lexically_normal(),
            folder_.Path() / "signals" / "Colour Light.sig");
        // Reads the folder that home_ names, so the file must be copied before this, and the
        // default type can be chosen by name only afterwards.
        SignalTypeList.Load();
        document.SetDefaultSignalType("Colour Light");
    }
    ~SignalRangeTest() override
    {
        ResetDisplayRanges();
        UnloadLibrary();
    }

    // The signal is given only a position and not a node, so the node is put into its cell first,
    // at the same coordinates.
    void AddSignal(float ahead)
    {
        auto* node = new cNode(&document, Base, Base + ahead);
        document.GetCell(Base, Base + ahead, true)->AddNode(node);
        new cSignal(&document, Base, Base + ahead);
    }

    // Whether a drawing stands within 10 m of the signal `ahead` metres up
    // the line.
    bool DrawnAt(float ahead)
    {
        // Draws are placed relative to the view's render origin, so the signal's y is moved there
        // too. Row 3 of the world matrix is the position, and its third value runs along the
        // layout's y.
        const float z = Base + ahead - view.GetRenderOrigin()[2];
        return std::any_of(Device().draws.begin(), Device().draws.end(),
                           [z](const auto& draw) { return std::abs(draw.world[3][2] - z) < 10.0f; });
    }

    // The order of these two members matters. home_ is built from the folder's path, and it is
    // destroyed first, so the variable is put back before the folder goes.
    TemporaryFolder folder_;
    ScopedEnvironment home_{"VIREON_HOME", folder_.Path().string()};
};

} // namespace

TEST_F(SignalRangeTest, SignalsAreDrawnOutToTheirOwnRangeBeyondTheTracks)
{
    // Stops here if the type was not loaded, since the checks below would then say nothing about
    // ranges.
    ASSERT_NE(SignalTypeList.FindByName("Colour Light"), nullptr);
    DisplayRangesInForce.metres[DisplayRanges::Track] = 1000;
    DisplayRangesInForce.metres[DisplayRanges::Signals] = 2000;
    view.Options().showSignalTypeFlags = 1;
    // One signal within both ranges, one beyond the track's 1000 m but within the signals' 2000 m,
    // and one beyond both. They stand over 1000 m apart, so the 10 m search cannot confuse them.
    for (float ahead : {300.0f, 1500.0f, 2500.0f})
        AddSignal(ahead);
    view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 100.0f);
    Device().draws.clear();
    ASSERT_EQ(view.GetDevice()->BeginFrame(), 0);
    // The scene is rendered directly between BeginFrame and EndFrame, which leaves the flag labels
    // in the list to be counted below.
    view.GetScenePasses().RenderScene(view, document);
    view.GetDevice()->EndFrame();
    EXPECT_TRUE(DrawnAt(300.0f));
    EXPECT_TRUE(DrawnAt(1500.0f)) << "beyond the track's range, within the signals'";
    EXPECT_FALSE(DrawnAt(2500.0f));
    EXPECT_EQ(view.GetLabelList()->GetCount(), 1) << "the flag of the signal within 500 m only";
}
