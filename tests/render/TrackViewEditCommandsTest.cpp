/*
 * Exercises the view's editing commands the way a user reaches them: select by a click or an area,
 * run the command, then look in the document for the result. The selection is state the view keeps
 * between calls, and a command acts on what was selected last, so the order of clicks and commands
 * matters. Whether a command is offered, and under what text, is read from a CommandState that the
 * view fills in. Most tests lay a straight track northwards from Base, so a node's index times the
 * spacing gives its y offset.
 */
#include "tests/trains/TrainTrackFixture.h"

#include "app/AreaOperation.h"
#include "app/ProgramSettings.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{

// Asks the first node for a connection to the second one's position, so it compares places and not
// link pointers. The end and slot found are of no interest here.
bool NodesJoined(const cNode* a, const cNode* b)
{
    int end = 0;
    int slot = 0;
    return a->FindConnectionTo(b->GetX(), b->GetY(), end, slot);
}

// Track laid by hand and the view of its layout; the commands act on what
// the test selects as a right click would.
class TrackViewEditCommandsTest : public TrainTrackFixture
{
protected:
    platform::gfx::RecordingDeviceFactory factory_;
    // Must stay below factory_, whose address it takes, as members are made in order and destroyed
    // in reverse. It is tied to the document present at construction, so a test here must not swap
    // document_ as the clipboard tests do.
    CTrackView view_{document_.get(), &factory_};
};

TEST_F(TrackViewEditCommandsTest, DeleteLinkLeavesTrackATrainStandsOnAndAlwaysClearsTheSelection)
{
    const auto line = StraightLine(4, 100.0f);
    Train({"Loco"}, line[1], line[2], 40.0f);

    // Halfway along the link from 100 to 200, the one the train was put on.
    view_.SelectAt(Base, Base + 150.0f);
    ASSERT_NE(view_.GetSelectedLink(), nullptr);
    EXPECT_FALSE(view_.CanDeleteLink());
    // Called although the command is not offered: the command itself has to refuse, not just its
    // menu entry.
    view_.DeleteLink();
    EXPECT_TRUE(NodesJoined(line[1], line[2]));
    EXPECT_EQ(view_.GetSelectedLink(), nullptr);

    view_.SelectAt(Base, Base + 250.0f);
    // Kept because the deletion clears the selection. The link is still there to be asked
    // afterwards: it is unhooked from its nodes, not destroyed at once.
    cLink* free = view_.GetSelectedLink();
    ASSERT_TRUE(view_.CanDeleteLink());
    view_.DeleteLink();
    EXPECT_FALSE(NodesJoined(line[2], line[3]));
    EXPECT_TRUE(free->IsUnhooked());
    EXPECT_EQ(Document().FindLinkNear(Base, Base + 250.0f, nullptr), nullptr);
    EXPECT_EQ(view_.GetSelectedLink(), nullptr);
    // The view throws the drawing of the link and of its neighbours away.
    const std::vector<cLink*> rebuilt = Document().TakeLinkRebuilds();
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), free), rebuilt.end());
}

// A node is not deleted from under a train, alone or in an area, as a link
// is not: the train would run on over track that is gone.
TEST_F(TrackViewEditCommandsTest, DeleteNodeLeavesTrackATrainStandsOn)
{
    const auto line = StraightLine(5, 100.0f);
    Train({"Loco"}, line[1], line[2], 40.0f);

    // Half a metre past the node, close enough for the click to pick it.
    view_.SelectAt(Base, Base + 200.5f);
    ASSERT_EQ(view_.GetCurrentNode(), line[2]);
    view_.DeleteNode();
    EXPECT_EQ(Document().FindNearestNode(Base, Base + 200.0f, 2.0f), line[2]);
    EXPECT_TRUE(NodesJoined(line[1], line[2]));
    EXPECT_EQ(view_.GetCurrentNode(), nullptr);

    view_.SetToolMode(CTrackView::SelectAreaTool);
    // The corners are two x values and then two y values. The area covers the nodes at 100 to 400
    // and leaves out the first one; of those inside, the two the train stands between must
    // survive.
    view_.SetSelectionCorners({Base - 10.0f, Base + 10.0f, Base + 90.0f, Base + 410.0f});
    view_.DeleteNode();
    for (const cNode* kept : {line[1], line[2]})
        EXPECT_EQ(Document().FindNearestNode(kept->GetX(), kept->GetY(), 2.0f), kept);
    EXPECT_EQ(Document().FindNearestNode(Base, Base + 400.0f, 2.0f), nullptr) << "free track goes";
}

TEST_F(TrackViewEditCommandsTest, DeleteCommandsNameWhatTheyDeleteForTheTool)
{
    const auto line = StraightLine(3, 100.0f);
    CommandState node;
    CommandState terrain;

    // Well to the side of the track, so no node is selected.
    view_.SelectAt(Base + 50.0f, Base + 50.0f);
    view_.OnUpdateDeleteNode(node);
    view_.OnUpdateClearTerrain(terrain);
    EXPECT_FALSE(node.enabled);
    EXPECT_EQ(terrain.text, "Clear ALL terrain");

    view_.SetToolMode(CTrackView::SelectAreaTool);
    view_.SetSelectionCorners({Base - 10.0f, Base + 10.0f, Base + 150.0f, Base + 250.0f});
    // Reset before each query, so that neither the flag nor the text can be left over from the one
    // before.
    node = {};
    view_.OnUpdateDeleteNode(node);
    view_.OnUpdateClearTerrain(terrain);
    EXPECT_TRUE(node.enabled);
    EXPECT_EQ(node.text, "Delete Nodes");
    EXPECT_EQ(terrain.text, "Clear terrain in area");
    view_.DeleteNode();
    EXPECT_EQ(Document().FindNearestNode(Base, Base + 200.0f, 2.0f), nullptr) << "inside the area";
    EXPECT_EQ(Document().FindNearestNode(Base, Base + 100.0f, 2.0f), line[1]);

    // The area tool was never switched off, yet a click on a node brings back the singular text
    // and the deletion of that one node.
    view_.SelectAt(Base, Base + 100.5f);
    node = {};
    view_.OnUpdateDeleteNode(node);
    EXPECT_TRUE(node.enabled);
    EXPECT_EQ(node.text, "Delete Node");
    // Earlier deletions may have set the flag already; cleared here, it can only come from the
    // command that follows.
    Document().SetModifiedFlag(false);
    view_.DeleteNode();
    EXPECT_EQ(Document().FindNearestNode(Base, Base + 100.0f, 2.0f), nullptr);
    EXPECT_FALSE(NodesJoined(line[0], line[1])) << "its links go with it";
    EXPECT_TRUE(Document().IsModified()) << "closing asks to save the change";
    EXPECT_EQ(view_.GetCurrentNode(), nullptr);
}

TEST_F(TrackViewEditCommandsTest, StraightenSpacesTheNodesAlongTheTrackAndKeepsALockedHeight)
{
    const float xs[] = {Base, Base + 3.0f, Base - 2.0f, Base};
    const float zs[] = {0.0f, 5.0f, 9.0f, 30.0f};
    std::vector<cNode*> nodes;
    for (int i = 0; i < 4; ++i)
    {
        nodes.push_back(AddNode(xs[i], Base + 100.0f * static_cast<float>(i)));
        nodes.back()->SetZ(zs[i]);
        if (i > 0)
            Lay(nodes[i - 1], nodes[i]);
    }
    // The lock holds the height alone: the node still moves in x and y, but keeps 9 where its
    // share of the climb would be about 20.
    nodes[2]->SetLock(1);
    view_.SetMarker(1, Base, Base);
    view_.SetMarker(2, Base, Base + 300.0f);
    ASSERT_TRUE(view_.HasBothMarkers());

    view_.StraightenBetweenMarkers();

    // Distances run along the crooked track as it was, about 100.04, 200.17 and 300.19. The first
    // inner node therefore belongs at 300 * 100.04 / 300.19, about 99.98. Even spacing would put
    // it at 100, which the tolerance of 0.01 rejects.
    const float d1 = std::hypot(3.0f, 100.0f);
    const float d2 = d1 + std::hypot(5.0f, 100.0f);
    const float length = d2 + std::hypot(2.0f, 100.0f);
    EXPECT_NEAR(nodes[1]->GetX(), Base, 0.01f);
    EXPECT_NEAR(nodes[1]->GetY(), Base + 300.0f * d1 / length, 0.01f);
    EXPECT_NEAR(nodes[1]->GetHeight(), 30.0f * d1 / length, 0.01f);
    EXPECT_NEAR(nodes[2]->GetX(), Base, 0.01f);
    EXPECT_NEAR(nodes[2]->GetY(), Base + 300.0f * d2 / length, 0.01f);
    EXPECT_FLOAT_EQ(nodes[2]->GetHeight(), 9.0f) << "locked";
    EXPECT_NEAR(nodes[1]->GetHeading(), 0.0, 1e-6);
}

TEST_F(TrackViewEditCommandsTest, MarkZeroPointTakesANodeWithinTwoElseTheClick)
{
    const auto line = StraightLine(3, 100.0f);
    struct Case
    {
        float clickX;
        float zeroX;
    };
    // A click 1.5 off the node snaps to it; at 2.5 the click's own position becomes the zero
    // point.
    for (const Case c : {Case{Base + 1.5f, Base}, Case{Base + 2.5f, Base + 2.5f}})
    {
        view_.SelectAt(c.clickX, Base);
        view_.MarkZeroPoint();
        float x = 0.0f;
        float y = 0.0f;
        Document().GetZeroPoint(x, y);
        EXPECT_FLOAT_EQ(x, c.zeroX) << c.clickX;
        EXPECT_FLOAT_EQ(y, Base);
    }
    // The last case left the zero point beside the track. Marking the first node again lets the
    // distance be measured along the two links of 100 to the last node.
    view_.SelectAt(Base, Base);
    view_.MarkZeroPoint();
    EXPECT_NEAR(line[2]->GetDistanceFromZero(), 200.0f, 0.5f);
}

TEST_F(TrackViewEditCommandsTest, InterlockSignalsLinksTheSignalsOfTheTwoClicksInWholeMetres)
{
    const auto line = StraightLine(3, 100.0f);
    auto* first = new cSignal(&Document(), line[0]->GetX(), line[0]->GetY());
    auto* second = new cSignal(&Document(), line[2]->GetX(), line[2]->GetY());
    first->SetControlled(true);

    // The view remembers the click before the latest one, and the two together name the pair of
    // signals.
    view_.SelectAt(Base + 0.6f, Base + 0.3f);
    view_.SelectAt(Base + 0.7f, Base + 200.4f);
    EXPECT_FALSE(view_.CanInterlockSignals()) << "the second signal is not controlled";
    second->SetControlled(true);
    ASSERT_TRUE(view_.CanInterlockSignals());
    view_.InterlockSignals();
    // Each signal holds the other's place, not its own, and the fractions of the clicks leave no
    // trace in the whole numbers.
    EXPECT_EQ(first->GetInterlockPosition(), (std::array<std::uint16_t, 2>{1000, 1200}));
    EXPECT_EQ(second->GetInterlockPosition(), (std::array<std::uint16_t, 2>{1000, 1000}));
}

TEST_F(TrackViewEditCommandsTest, TypeCommandsOfferTheRecentSignalTypes)
{
    const ProgramSettingValues saved = ProgramSettings;
    ProgramSettings.RecentSignalTypes = {"Home", "", "Distant", "", ""};
    for (const auto& [n, text, enabled] :
         {std::tuple{0, "Home", true}, std::tuple{1, "", false}, std::tuple{2, "Distant", true}})
    {
        CommandState state;
        view_.OnUpdateRecentSignalType(n, state);
        EXPECT_EQ(state.text, text);
        EXPECT_EQ(state.enabled, enabled) << n;
    }
    // The settings are global. The loop uses EXPECT and not ASSERT, so this line is reached even
    // after a failure and later tests see the old values.
    ProgramSettings = saved;
}

TEST_F(TrackViewEditCommandsTest, CloneTrainAddsAStandingCopyOnNoLink)
{
    const auto line = StraightLine(4, 100.0f);
    CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 40.0f);
    train->SetRoute("1A05");
    view_.SetFollowedTrain(train);
    // Set by hand so that the copy could inherit it; the check further down shows that it does
    // not.
    train->MarkFollowedFlag(true);
    // The train was placed 40 along the link that starts at 100, hence 140.
    cLink* link = Document().FindLinkNear(Base, Base + 140.0f, nullptr);
    ASSERT_NE(link, nullptr);
    const std::size_t occupants = link->GetOccupants().size();

    ASSERT_TRUE(view_.CanCloneTrain());
    view_.CloneTrain();
    ASSERT_EQ(Document().GetTrainList().size(), 2u);
    // The copy goes to the end of the list, which owns the trains.
    CTrain* copy = Document().GetTrainList().back().get();
    EXPECT_EQ(copy->GetComposition(), train->GetComposition());
    EXPECT_EQ(copy->GetRoute(), "1A05");
    EXPECT_EQ(copy->GetX(), train->GetX());
    EXPECT_TRUE(copy->IsWaiting());
    EXPECT_FALSE(copy->IsFollowedByView()) << "the view follows the original only";
    // The copy has the original's position but is entered on no link, so the occupant count must
    // not grow.
    EXPECT_EQ(copy->GetOccupiedLink(), nullptr);
    EXPECT_EQ(link->GetOccupants().size(), occupants);
}

TEST_F(TrackViewEditCommandsTest, GotoOpensALeverFrameByItsListedNameInAnyCase)
{
    auto* frame = new cLeverFrame(&Document(), Base, Base);
    frame->SetName("Up Box");
    const std::vector<std::string> places = view_.ListCellLabels();
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.back(), "Up Box (Lever Frame)");
    for (const char* typed : {"Up Box (Lever Frame)", "uP bOX (LEVER frame)"})
    {
        // Lets go of the frame first, or the second spelling would pass on what the first one
        // opened.
        view_.OpenLeverFrame(nullptr, 0);
        view_.Goto(typed);
        EXPECT_EQ(view_.GetActiveLeverFrame(), frame) << typed;
    }
    view_.OpenLeverFrame(nullptr, 0);
}

TEST_F(TrackViewEditCommandsTest, StitchAddsAGroundPointOnlyWhereTheClickMeetsTheTrack)
{
    const auto line = StraightLine(2, 100.0f);
    line[1]->SetZ(10.0f);
    Document().NewTerrain();
    // Taken as a baseline, so the test does not depend on a new terrain being without points.
    const std::uint32_t points = Document().GetTerrain()->GetPointCount();

    // Beside the rails but on the formation: the link is selected, yet the
    // curve gives no height there.
    view_.SelectAt(Base + 1.5f, Base + 50.0f);
    ASSERT_NE(view_.GetSelectedLink(), nullptr);
    view_.StitchTerrainToTrack();
    EXPECT_EQ(Document().GetTerrain()->GetPointCount(), points);

    view_.SelectAt(Base + 0.2f, Base + 50.0f);
    view_.StitchTerrainToTrack();
    ASSERT_EQ(Document().GetTerrain()->GetPointCount(), points + 1);
}

TEST_F(TrackViewEditCommandsTest, DeleteSceneryItemTakesTheItemAtTheClick)
{
    auto item = std::make_unique<cSceneryItem>(1);
    item->SetPosition(Base + 50.0f, Base + 50.0f, 0.0f);
    // The cell takes the item over, so from here on the test looks for it by position.
    Document().GetCell(Base + 50.0f, Base + 50.0f, true)->AddScenery(std::move(item));

    CommandState state;
    view_.SelectAt(Base + 50.5f, Base + 50.0f);
    view_.OnUpdateDeleteSceneryItem(state);
    EXPECT_TRUE(state.enabled);
    view_.DeleteSceneryItem();
    EXPECT_EQ(Document().FindSceneryNear(Base + 50.0f, Base + 50.0f, false, 1.0f), nullptr);
    state = {};
    // No new click is made: the same selected place no longer offers the command once its item is
    // gone.
    view_.OnUpdateDeleteSceneryItem(state);
    EXPECT_FALSE(state.enabled);
}

TEST_F(TrackViewEditCommandsTest, ClearTerrainPutsAnEmptyLiveTerrainInPlace)
{
    Document().NewTerrain();
    Document().AddTerrainPoint(Base, Base, 10.0f);
    ASSERT_GT(Document().GetTerrain()->GetPointCount(), 0u);
    view_.ClearTerrain();
    // Fetches the terrain anew instead of keeping a pointer from before the clearing, and needs
    // one to be there, only without points.
    EXPECT_EQ(Document().GetTerrain()->GetPointCount(), 0u);
    EXPECT_TRUE(Document().IsModified());
}

} // namespace

