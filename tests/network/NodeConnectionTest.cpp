/*
 * Checks how a node files its links in two ends of four slots each, and how the records there are
 * looked up, closed up after a removal and stored. Most tests build a hub with neighbours at
 * chosen bearings. Laying a link files it at the hub straight away, so the order of the bearings
 * fixes the slot numbers the tests expect. The last test works on a lone record and needs no
 * document.
 */
#include "network/NodeConnection.h"

#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

class NodeConnectionTest : public NetworkFixture
{
protected:
    // A node facing +y with a neighbour at each given bearing, 20 m away.
    cNode* Hub(std::initializer_list<double> bearings, std::vector<cLink*>* links = nullptr)
    {
        cNode* hub = AddNode(Base, Base, 0.0);
        for (double bearing : bearings)
        {
            // Bearings run clockwise from +y, so the sine gives x and the cosine y. The far node's
            // heading is the bearing itself, which makes the link straight.
            cNode* far = AddNode(static_cast<float>(Base + 20.0 * std::sin(bearing)),
                                 static_cast<float>(Base + 20.0 * std::cos(bearing)), bearing);
            cLink* link = Lay(hub, far);
            if (links != nullptr)
            {
                links->push_back(link);
            }
        }
        return hub;
    }
};

} // namespace

TEST_F(NodeConnectionTest, FarNodeAheadOfTheSidelineGoesToEndZero)
{
    struct Case
    {
        double bearing;
        int end;
    };
    const double pi = std::numbers::pi;
    // The sign of the distance ahead, 20 * cos(bearing), decides: 0.4 pi lies 6.2 m ahead and goes
    // to end 0, 0.8 pi lies 16.2 m behind and goes to end 1. A quarter turn is level with the hub
    // and still counts as ahead.
    for (const Case& c : {Case{0.0, 0}, Case{pi / 2.0, 0}, Case{-pi / 2.0, 0}, Case{pi, 1}, Case{0.8 * pi, 1},
                          Case{-0.8 * pi, 1}, Case{0.4 * pi, 0}})
    {
        std::vector<cLink*> links;
        cNode* hub = Hub({c.bearing}, &links);
        EXPECT_EQ(hub->EndOfLink(links[0]), c.end) << "bearing " << c.bearing;
        const float arm = hub->GetControlArm(links[0]);
        // The arm is a third of the 20 m between the nodes; its sign tells the end, plus at end 0
        // and minus at end 1.
        EXPECT_NEAR(std::fabs(arm), 20.0f / 3.0f, 1e-3f);
        EXPECT_EQ(arm > 0.0f, c.end == 0);
    }
}

TEST_F(NodeConnectionTest, FifthLinkAtOneEndIsRefusedAndReported)
{
    platform::ScriptedHost host;
    std::vector<cLink*> links;
    // All five bearings lie ahead, so they compete for the four slots of end 0. The host must
    // exist by now to catch the message.
    cNode* hub = Hub({0.0, 0.2, 0.4, -0.2, -0.4}, &links);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], "Error - too many links on node");
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(hub->GetLink(0, slot), links[slot]);
    }
    EXPECT_EQ(hub->FindConnection(links[4]), nullptr);
}

TEST_F(NodeConnectionTest, AttachingTheSameLinkTwiceChangesNothing)
{
    std::vector<cLink*> links;
    cNode* hub = Hub({0.0}, &links);
    hub->AddConnection(links[0]);
    EXPECT_EQ(hub->GetLink(0, 0), links[0]);
    EXPECT_EQ(hub->GetLink(0, 1), nullptr);
    EXPECT_EQ(hub->GetLink(1, 0), nullptr);
}

TEST_F(NodeConnectionTest, ConnectionTowardNeedsTheFarNodeStrictlyWithinHalfAMetre)
{
    std::vector<cLink*> links;
    cNode* hub = Hub({std::numbers::pi}, &links);
    const float farX = Base;
    const float farY = Base - 20.0f;
    struct Case
    {
        float dx;
        bool found;
    };
    for (const Case& c : {Case{0.0f, true}, Case{0.49f, true}, Case{0.5f, false}, Case{-0.5f, false}})
    {
        // 7 is no valid end or slot, so finding it again shows that a failed search leaves both
        // outputs alone.
        int end = 7;
        int slot = 7;
        cLink* link = hub->ConnectionToward(farX + c.dx, farY, end, slot);
        EXPECT_EQ(link, c.found ? links[0] : nullptr) << c.dx;
        EXPECT_EQ(end, c.found ? 1 : 7);
        EXPECT_EQ(slot, c.found ? 0 : 7);
    }
    EXPECT_EQ(hub->LinkToward(farX, farY), links[0]);
}

TEST_F(NodeConnectionTest, CompactingKeepsAllFourConnectionsOfAnEnd)
{
    std::vector<cLink*> links;
    cNode* hub = Hub({0.0, 0.2, 0.4, -0.2}, &links);
    for (int pass = 0; pass < 3; ++pass)
    {
        hub->CompactConnections();
    }
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(hub->GetLink(0, slot), links[slot]) << slot;
    }
}

TEST_F(NodeConnectionTest, RemovingALinkClosesTheGapAndRenumbersDefaultSlots)
{
    std::vector<cLink*> links;
    cNode* hub = Hub({0.0, 0.2, 0.4, std::numbers::pi}, &links);
    hub->GetConnection(1, 0)->defaultSlot = 2;
    Document().KeepRemovedLink(links[1]);
    links[1]->Unhook();

    EXPECT_EQ(hub->GetLink(0, 0), links[0]);
    EXPECT_EQ(hub->GetLink(0, 1), links[2]);
    EXPECT_EQ(hub->GetLink(0, 2), nullptr);
    // Default slot 2 at end 1 meant the third link ahead. That link has moved to slot 1, and the
    // default follows it.
    EXPECT_EQ(hub->GetDefaultSlot(1, 0), 1);
    // An empty slot reads as 255.
    EXPECT_EQ(hub->GetDefaultSlot(0, 3), 255);
}

TEST_F(NodeConnectionTest, OfTwoRecordsToOneNeighbourCompactingKeepsTheLater)
{
    cNode* hub = AddNode(Base, Base, 0.0);
    cNode* far = AddNode(Base, Base + 20.0f, 0.0);
    cLink* first = Lay(hub, far);
    cLink* second = Lay(hub, far);
    ASSERT_EQ(hub->GetLink(0, 0), first);
    ASSERT_EQ(hub->GetLink(0, 1), second);
    // Attaching refuses only the same link again, so two links to one neighbour hold two slots
    // until compacting.
    hub->CompactConnections();
    EXPECT_EQ(hub->GetLink(0, 0), second);
    EXPECT_EQ(hub->GetLink(0, 1), nullptr);
}

TEST_F(NodeConnectionTest, QueriesOverTheSlots)
{
    std::vector<cLink*> links;
    cNode* hub = Hub({0.0, 0.3, std::numbers::pi}, &links);
    EXPECT_TRUE(hub->IsJunction());
    EXPECT_TRUE(hub->IsJunctionEnd(0));
    EXPECT_FALSE(hub->IsJunctionEnd(1));
    // Out-of-range indices are taken as 0.
    EXPECT_EQ(hub->GetLink(5, -1), links[0]);

    const cNode* ahead = links[0]->OtherNode(hub);
    const cNode* behind = links[2]->OtherNode(hub);
    EXPECT_EQ(hub->OppositeNeighbour(ahead), behind);
    EXPECT_EQ(hub->OppositeNeighbour(behind), ahead);

    int end = -1;
    int slot = -1;
    EXPECT_TRUE(hub->FindConnectionTo(behind->GetX(), behind->GetY(), end, slot));
    EXPECT_EQ(end, 1);
    EXPECT_EQ(slot, 0);
    // Unlike ConnectionToward, this misses a node one centimetre off, and it sets both outputs to
    // 0 when it fails.
    EXPECT_FALSE(hub->FindConnectionTo(behind->GetX() + 0.01f, behind->GetY(), end, slot));
    EXPECT_EQ(end, 0);
    EXPECT_EQ(slot, 0);

    bool selected = false;
    bool left = false;
    bool first = false;
    ASSERT_TRUE(hub->SwitchGeometry(links[1], selected, left, first));
    EXPECT_FALSE(first);
    EXPECT_FALSE(selected);
    EXPECT_FALSE(left); // the second road turns right of the first
    ASSERT_TRUE(hub->SwitchGeometry(links[0], selected, left, first));
    EXPECT_TRUE(first);
    EXPECT_TRUE(selected);
    EXPECT_TRUE(left);
    EXPECT_FALSE(hub->SwitchGeometry(links[2], selected, left, first));
}

TEST(NodeConnectionRecordTest, StoresConditionsDefaultSlotArmAndAlternation)
{
    cNodeConnection record;
    EXPECT_EQ(record.controlArm, 10.0f);
    record.conditions = {"Up", "", "Free", "Stock"};
    record.defaultSlot = 2;
    record.controlArm = -4.5f;
    record.alternation = 1;

    platform::Archive out = platform::Archive::StoreToMemory();
    record.Serialize(out);
    // Each text has its length in front, so the empty one is a single zero byte; then come default
    // slot, arm and alternation: 3 + 1 + 5 + 6 + 1 + 4 + 1 = 21 bytes. The size is passed because
    // the literal holds zero bytes, and the literal is split before Free because the F would be
    // read as part of the hex escape.
    EXPECT_EQ(out.Bytes(), std::string("\x02Up\x00\x04"
                                       "Free\x05Stock\x02\x00\x00\x90\xc0\x01",
                                       21));

    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    cNodeConnection loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.conditions, record.conditions);
    EXPECT_EQ(loaded.defaultSlot, 2);
    EXPECT_EQ(loaded.controlArm, -4.5f);
    EXPECT_EQ(loaded.alternation, 1);
}
