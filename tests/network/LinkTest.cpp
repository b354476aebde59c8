/*
 * Tests links laid between nodes of the fixture's document: their length and segments, how they
 * are listed in the map, their settings, splitting, removal, redrawing and copying. Nearly
 * everything starts from AddNode and Lay, which put a link into the network, after which the link,
 * its nodes, the map and a recording view are asked what changed. A link is held by its nodes and
 * may be listed in several map areas, so the tests of splitting and unhooking check those places
 * too. Removal follows a fixed order, KeepRemovedLink and then Unhook. A view added to the
 * document is taken off again before the test ends.
 */
#include "network/Link.h"

#include "library/OHLEList.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "network/PlanGeometry.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/RecordingView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace
{

using LinkTest = NetworkFixture;

// Settings shared by the tests of laying, applying and splitting. The post spacing of 0 is
// deliberate: laying replaces it with 20, while ApplyOptions takes it as it is.
TrackLayingSettings CustomSettings()
{
    TrackLayingSettings settings;
    settings.trackTypeId = 7;
    settings.ohle = 1;
    settings.ohleTypeId = 3;
    settings.postSpacing = 0.0f;
    settings.cutWidth = 4.5f;
    settings.speedLimit = 30.0f;
    settings.automaticCutting = 0;
    settings.rockCutting = 1;
    settings.formation = 1;
    settings.smoke = 1;
    settings.dark = 40;
    settings.lit = 60;
    return settings;
}

int SceneryCount(const cLink& link)
{
    int count = 0;
    for (const cSceneryItem* item = link.GetFirstScenery(); item != nullptr; item = item->GetNext())
    {
        ++count;
    }
    return count;
}

} // namespace

// Checks the segment count for a long link, a short one and a short bent one. The 27 for 100 m
// fits a least count of 2 plus one for each 4 m.
TEST_F(LinkTest, LengthBendAndSegmentsOfTypicalLinks)
{
    struct Case
    {
        const char* name;
        float dx;
        float dy;
        double farHeading;
        float length;
        int segments;
    };
    // The bent case has its far node at a distance of 3 as well, since 1 squared plus 2.8284271
    // squared is 9. Its count of -1 means that no exact number is expected.
    const Case cases[] = {
        {"straight 100 m", 0.0f, 100.0f, 0.0, 100.0f, 27},
        {"3 m apart", 0.0f, 3.0f, 0.0, 3.0f, 2},
        {"3 m apart, bent", 1.0f, 2.8284271f, 0.7, 3.0f, -1},
    };
    float x = Base;
    for (const Case& c : cases)
    {
        // Moves each link 200 along, clear of the nodes of the one before.
        x += 200.0f;
        cNode* start = AddNode(x, Base, 0.0);
        cNode* end = AddNode(x + c.dx, Base + c.dy, c.farHeading);
        cLink* link = Lay(start, end);
        EXPECT_NEAR(link->GetLength(), c.length, 1e-4f) << c.name;
        if (c.segments > 0)
        {
            EXPECT_EQ(link->GetSegmentCount(), c.segments) << c.name;
        }
        else
        {
            // Below 4 m only the bend adds segments.
            EXPECT_GT(link->GetSegmentCount(), 2) << c.name;
        }
    }
}

// A NaN heading gives a length that is not finite, which must not reach the segment count. Unlike
// a read from a layout, laying leaves such a link in the network as it is.
TEST_F(LinkTest, ACurveThatCannotBeMeasuredKeepsTheLeastSegmentCount)
{
    const double unusable = std::numeric_limits<double>::quiet_NaN();
    cLink* link = Lay(AddNode(Base, Base, unusable), AddNode(Base, Base + 50.0f, unusable));
    EXPECT_FALSE(std::isfinite(link->GetLength()));
    EXPECT_EQ(link->GetSegmentCount(), 2);
    EXPECT_FALSE(link->IsUnhooked());
}

// The limit is a length of 3: a link of 2.9 stays out of the map, and one of exactly 3 is listed.
// The pairs stand 100 apart.
TEST_F(LinkTest, OnlyLinksWithFullControlArmsEnterTheMap)
{
    cNode* a = AddNode(Base, Base, 0.0);
    cLink* shortLink = Lay(a, AddNode(Base, Base + 2.9f, 0.0));
    cNode* b = AddNode(Base + 100.0f, Base, 0.0);
    cLink* longEnough = Lay(b, AddNode(Base + 100.0f, Base + 3.0f, 0.0));
    EXPECT_FALSE(shortLink->IsRegisteredInMap());
    EXPECT_FALSE(MapListsLink(Base, Base, shortLink));
    EXPECT_TRUE(longEnough->IsRegisteredInMap());
    EXPECT_TRUE(MapListsLink(Base + 100.0f, Base, longEnough));
}

TEST_F(LinkTest, TakesItsSettingsFromTheTrackLayingRecord)
{
    cLink* link = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 20.0f, 0.0), CustomSettings());
    EXPECT_EQ(link->GetName(), "LINK 200");
    EXPECT_EQ(link->GetTrackTypeId(), 7);
    EXPECT_TRUE(link->HasOhle());
    EXPECT_EQ(link->GetOhleTypeId(), 3);
    EXPECT_EQ(link->GetPostSpacing(), 20.0f); // none given
    EXPECT_EQ(link->GetCutWidth(), 4.5f);
    EXPECT_EQ(link->GetCuttingFlags(), cLink::RockCutting | cLink::Formation);
    EXPECT_EQ(link->GetDarkness(), 40);
    EXPECT_EQ(link->GetLit(), 60);
    // The limit is kept in miles per hour, and 0.44704 converts it: 30 becomes about 13.4 metres
    // per second.
    EXPECT_FLOAT_EQ(link->SpeedLimitMetresPerSecond(), 30.0f * 0.44704f);

    // The settings given back are those the link uses, so the spacing is the substituted 20 and
    // not the 0 it was laid with.
    TrackLayingSettings copy;
    link->GetSettings(copy);
    EXPECT_EQ(copy.automaticCutting, 0);
    EXPECT_EQ(copy.rockCutting, 1);
    EXPECT_EQ(copy.formation, 1);
    EXPECT_EQ(copy.postSpacing, 20.0f);
    EXPECT_EQ(copy.speedLimit, 30.0f);

    // Applying options keeps only the automatic cutting flag.
    link->ApplyOptions(CustomSettings());
    // Rock cutting and formation were set but are dropped, and automatic cutting was off, which
    // leaves no flag.
    EXPECT_EQ(link->GetCuttingFlags(), 0);
    EXPECT_EQ(link->GetPostSpacing(), 0.0f);
    // With flags given, just the marked settings are taken over. The cut width of 9 is offered too
    // but not marked, so the link keeps 4.5.
    cLink::ApplyFlags onlySpeed{false, false, false, false, false, false, false, false, false, false};
    onlySpeed.speedLimit = true;
    TrackLayingSettings faster = CustomSettings();
    faster.speedLimit = 50.0f;
    faster.cutWidth = 9.0f;
    link->ApplyOptions(faster, &onlySpeed);
    EXPECT_EQ(link->GetLimit(), 50.0f);
    EXPECT_EQ(link->GetCutWidth(), 4.5f);
}

// A type is looked up by name without regard to case, and the name given back is spelled as in the
// list.
TEST_F(LinkTest, TheOverheadLineTypeIsSetAndNamedThroughTheTypeList)
{
    OhleTypeList.AddType("Catenary");
    const std::int32_t tram = OhleTypeList.AddType("Tram wire");
    cLink* link = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 20.0f, 0.0));
    link->SetOhleType("tram WIRE");
    EXPECT_EQ(link->GetOhleTypeId(), tram);
    EXPECT_EQ(link->GetOhleTypeName(), "Tram wire");
    link->SetOhleType("Third rail");
    EXPECT_EQ(link->GetOhleTypeId(), 0) << "the list's default type";
    // The list is shared beyond this test, so the types added here are taken out again.
    OhleTypeList.Clear();
}

TEST_F(LinkTest, TheSameLinkIsFoundTowardItsFarNode)
{
    cNode* start = AddNode(Base, Base, 0.0);
    cNode* end = AddNode(Base, Base + 50.0f, 0.0);
    cLink* link = Lay(start, end);
    EXPECT_EQ(start->LinkToward(end->GetX(), end->GetY()), link);
    // The position need not be exact: 0.3 off the start node still finds the link.
    EXPECT_EQ(end->LinkToward(start->GetX() + 0.3f, start->GetY()), link);
}

// Splits a curved link about 40 along. The old link keeps the start and now ends at the new node;
// a second link with the same settings and scenery runs on to the old end.
TEST_F(LinkTest, SplittingKeepsTheSettingsAndInterpolatesTheDistanceFromZero)
{
    cNode* start = AddNode(Base, Base, 0.0);
    cNode* end = AddNode(Base + 30.0f, Base + 80.0f, 0.6);
    cLink* link = Lay(start, end, CustomSettings());
    link->AttachScenery(new cSceneryItem(4));
    // Taken before the split, because the link itself becomes shorter.
    const float whole = link->GetLength();
    start->SetDistanceFromZero(100.0f);
    end->SetDistanceFromZero(300.0f);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    link->PositionAtDistance(start, 40.0f, x, y, z);
    // The point asked for lies 0.3 beside the curve, as a click would.
    cNode* middle = link->InsertNode(&Document(), x + 0.3f, y, false);
    ASSERT_NE(middle, nullptr);

    // The far node's slot now holds the new half in place of the old link.
    cLink* second = end->GetLink(1, 0);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, link);
    EXPECT_EQ(link->GetStartNode(), start);
    EXPECT_EQ(link->GetEndNode(), middle);
    EXPECT_EQ(second->GetStartNode(), middle);
    EXPECT_EQ(second->GetEndNode(), end);
    EXPECT_EQ(second->GetName(), "") << "only laying names a link";
    for (const cLink* half : {link, second})
    {
        EXPECT_EQ(half->GetLimit(), 30.0f);
        EXPECT_EQ(half->GetTrackTypeId(), 7);
        EXPECT_EQ(half->GetCuttingFlags(), cLink::RockCutting | cLink::Formation);
        EXPECT_EQ(half->GetDarkness(), 40);
        EXPECT_EQ(SceneryCount(*half), 1);
    }
    // The new node stands on the curve, a little short of the point asked for.
    EXPECT_LT(PlanDistance(middle->GetX(), middle->GetY(), x, y), 1.0f);
    EXPECT_NEAR(link->GetLength() + second->GetLength(), whole, 0.2f);
    // The rise of 200 between the ends is shared out by length. With halves of 40 and 46 the node
    // would get 100 + 40 * 200 / 86, about 193. The sum of the halves is used because it can
    // differ slightly from the length before the split.
    EXPECT_FLOAT_EQ(middle->GetDistanceFromZero(),
                    100.0f + link->GetLength() * 200.0f / (link->GetLength() + second->GetLength()));
    // The new node holds the arriving link at end 1 and the leaving one at end 0.
    EXPECT_EQ(middle->GetLink(1, 0), link);
    EXPECT_EQ(middle->GetLink(0, 0), second);

    // A point far from the curve is refused with null.
    EXPECT_EQ(link->InsertNode(&Document(), Base + 500.0f, Base, false), nullptr);
    // Next to either end node the split would leave a link of no length;
    // the view snaps a click near a node onto it.
    EXPECT_EQ(link->InsertNode(&Document(), Base + 0.3f, Base + 0.3f, false), nullptr);
    EXPECT_EQ(second->InsertNode(&Document(), end->GetX(), end->GetY(), true), nullptr);
    EXPECT_EQ(second->InsertNode(&Document(), end->GetX() - 0.3f, end->GetY() - 0.5f, false), nullptr);
    // The refused attempts left the second half in its slot.
    EXPECT_EQ(end->GetLink(1, 0), second);
}

TEST_F(LinkTest, MapListingFollowsTheCurveAcrossMapAreas)
{
    // Map areas are 2560 m wide: this link starts in one and ends in the next.
    cNode* west = AddNode(2500.0f, Base, std::numbers::pi / 2.0);
    cNode* east = AddNode(2620.0f, Base, std::numbers::pi / 2.0);
    cLink* link = Lay(west, east);
    ASSERT_TRUE(MapListsLink(2500.0f, Base, link));
    ASSERT_TRUE(MapListsLink(2600.0f, Base, link));

    // The split at 2530 lies before the border at 2560, so the first half no longer reaches the
    // second area and has to leave its list there. The new half covers both.
    cNode* middle = link->InsertNode(&Document(), 2530.0f, Base, false);
    ASSERT_NE(middle, nullptr);
    cLink* second = middle->GetLink(0, 0);
    EXPECT_TRUE(MapListsLink(2500.0f, Base, link));
    EXPECT_FALSE(MapListsLink(2600.0f, Base, link));
    EXPECT_TRUE(MapListsLink(2600.0f, Base, second));

    Document().KeepRemovedLink(second);
    second->Unhook();
    EXPECT_FALSE(MapListsLink(2500.0f, Base, second));
    EXPECT_FALSE(MapListsLink(2600.0f, Base, second));
}

// After the first call the link has no nodes and no scenery. A second call must not empty the
// slots it once used, since another link may hold them by then.
TEST_F(LinkTest, UnhookingTwiceLeavesTheSecondTimeAlone)
{
    cNode* start = AddNode(Base, Base, 0.0);
    cNode* end = AddNode(Base, Base + 50.0f, 0.0);
    cLink* link = Lay(start, end);
    link->AttachScenery(new cSceneryItem(1));
    Document().KeepRemovedLink(link);
    link->Unhook();
    EXPECT_TRUE(link->IsUnhooked());
    EXPECT_EQ(link->GetStartNode(), nullptr);
    EXPECT_EQ(link->GetFirstScenery(), nullptr);
    EXPECT_EQ(start->GetLink(0, 0), nullptr);

    // Laid between the same nodes, so it takes the very slots the first link gave up.
    cLink* replacement = Lay(start, end);
    link->Unhook();
    EXPECT_EQ(start->GetLink(0, 0), replacement);
    EXPECT_EQ(end->GetLink(1, 0), replacement);
    EXPECT_TRUE(MapListsLink(Base, Base, replacement));
}

// Lays one link that stays and one that is removed but kept by the document, then clears both
// away. Once the view has been told to release everything, no link may send it a request of its
// own.
TEST_F(LinkTest, ClearingTheLayoutFreesItsLinksWithoutAskingTheStoppedViewAgain)
{
    RecordingView view;
    Document().AddView(&view);
    cLink* link = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 50.0f, 0.0));
    ASSERT_EQ(link->GetView(), &view);
    cLink* removed = Lay(AddNode(Base + 100.0f, Base, 0.0), AddNode(Base + 100.0f, Base + 50.0f, 0.0));
    Document().KeepRemovedLink(removed);
    removed->Unhook();
    // Laying and unhooking made requests too; they are dropped so that just those of the clearing
    // are compared.
    view.ClearRequests();

    Document().ClearLayout();
    EXPECT_EQ(view.GetRequests(), (std::vector<std::string>{"ReleaseAll", "StopWorker"}));
    // The view is local and is destroyed before the fixture's document, which must not go on
    // pointing to it.
    Document().RemoveView(&view);
}

// Each change is followed by taking the list of rebuilt links, which also empties it, so the next
// check sees nothing but its own change.
TEST_F(LinkTest, TheViewRebuildsExactlyTheLinksWhoseCurveChanged)
{
    RecordingView view;
    Document().AddView(&view);
    cNode* b = AddNode(Base, Base + 50.0f, 0.0);
    cNode* c = AddNode(Base, Base + 100.0f, 0.0);
    Lay(AddNode(Base, Base, 0.0), b);
    cLink* dragged = Lay(b, c);
    cLink* split = Lay(AddNode(Base + 200.0f, Base, 0.0), AddNode(Base + 200.0f, Base + 50.0f, 0.0));
    // Throws away the rebuilds caused by laying.
    view.TakeRebuiltLinks();
    const auto rebuilt = [&view]
    {
        const std::vector<cLink*> links = view.TakeRebuiltLinks();
        return std::set<cLink*>(links.begin(), links.end());
    };

    // A dragged end node bends its own link only.
    c->MoveTo(Base + 10.0f, Base + 100.0f, 0.0f, c->GetHeading(), 0.0, false);
    // The first link shares the other node of the dragged one, but its curve is the same as before
    // and it is not rebuilt.
    EXPECT_EQ(rebuilt(), std::set<cLink*>{dragged});
    c->MoveTo(Base + 10.0f, Base + 100.0f, 0.0f, c->GetHeading(), 0.0, false);
    // Moving the node to where it already stands changes no curve.
    EXPECT_EQ(rebuilt(), std::set<cLink*>{});
    // A link split in two ends at the new node, and so does its new half.
    cNode* middle = split->InsertNode(&Document(), Base + 200.0f, Base + 25.0f, false);
    ASSERT_NE(middle, nullptr);
    // The new half may sit at either end of the new node, so whichever link there is not the old
    // one is taken.
    EXPECT_EQ(rebuilt(), (std::set<cLink*>{split, middle->GetLink(0, 0) == split ? middle->GetLink(1, 0)
                                                                                 : middle->GetLink(0, 0)}));
    Document().RemoveView(&view);
}

// The twin has its own nodes at the same coordinates, so positions count and not node pointers.
// Half a unit at one end, or a different speed limit, makes links unequal.
TEST_F(LinkTest, SameSettingsAndEndsComparesSettingsAndEndPositions)
{
    cLink* link = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 50.0f, 0.0));
    cLink* twin = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 50.0f, 0.0));
    cLink* shifted = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 50.5f, 0.0));
    EXPECT_TRUE(link->SameSettingsAndEnds(*twin));
    EXPECT_FALSE(link->SameSettingsAndEnds(*shifted));
    twin->SetLimit(20.0f);
    EXPECT_FALSE(link->SameSettingsAndEnds(*twin));
}

TEST_F(LinkTest, CopyAndRemoveScenery)
{
    cSceneryTypeTable& types = *Document().GetSceneryTypeTable();
    const auto bush = static_cast<std::uint16_t>(types.FindOrAdd("Bush"));
    const auto post = static_cast<std::uint16_t>(types.FindOrAdd("Post"));
    cLink* link = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 50.0f, 0.0));
    link->AttachScenery(new cSceneryItem(bush));
    link->AttachScenery(new cSceneryItem(post));
    link->AttachScenery(new cSceneryItem(bush));

    cLink* copy = Lay(AddNode(Base + 10.0f, Base, 0.0), AddNode(Base + 10.0f, Base + 50.0f, 0.0));
    copy->CopyFrom(*link);
    // Copying a link onto itself must leave its scenery alone; clearing the list before copying
    // would lose the three items.
    copy->CopyFrom(*copy);
    EXPECT_EQ(SceneryCount(*copy), 3);

    // One call removes one item of the named type, so the second bush survives.
    link->RemoveScenery(Document(), "Bush");
    EXPECT_EQ(SceneryCount(*link), 2);
    link->RemoveScenery(Document(), "Post");
    ASSERT_EQ(SceneryCount(*link), 1);
    EXPECT_EQ(link->GetFirstScenery()->GetTypeId(), bush);
}

// Copying takes over who reserved a link, including that nobody did, but leaves the kind of
// reservation as it was on the target.
TEST_F(LinkTest, ACopyTakesTheReservingSignalButKeepsItsOwnKind)
{
    cLink* reserved = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 50.0f, 0.0));
    cLink* free = Lay(AddNode(Base + 10.0f, Base, 0.0), AddNode(Base + 10.0f, Base + 50.0f, 0.0));
    cLink* copy = Lay(AddNode(Base + 20.0f, Base, 0.0), AddNode(Base + 20.0f, Base + 50.0f, 0.0));
    reserved->Reserve(5.0f, 6.0f, 2);

    copy->CopyFrom(*reserved);
    EXPECT_TRUE(copy->IsReservedBy(5.0f, 6.0f));
    EXPECT_EQ(copy->GetReservationKind(true), 0);

    copy->Reserve(7.0f, 8.0f, 3);
    copy->CopyFrom(*free);
    EXPECT_FALSE(copy->IsReserved());
    // An unreserved link answers to the position (0, 0), so the earlier (7, 8) is gone, while the
    // kind 3 from that reservation remains.
    EXPECT_TRUE(copy->IsReservedBy(0.0f, 0.0f));
    EXPECT_EQ(copy->GetReservationKind(true), 3);

    free->CopyFrom(*copy);
    EXPECT_FALSE(free->IsReserved());
    EXPECT_EQ(free->GetReservationKind(true), 0);
    EXPECT_TRUE(free->GetOccupants().empty());
    EXPECT_EQ(free->GetFirstScenery(), nullptr);
}
