#include "network/Link.h"

#include "network/Node.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/RecordingView.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{

constexpr double North = 0.0;
constexpr double South = std::numbers::pi;

// Two straight tracks 6 m apart (twice the cut width), both laid northward:
// `east_` runs to the right of `west_`.
class LinkNeighboursTest : public NetworkFixture
{
protected:
    cLink* LayNorth(float x, double heading = North)
    {
        cNode* south = AddNode(x, Base, heading);
        cNode* north = AddNode(x, Base + 50.0f, heading);
        return heading == North ? Lay(south, north) : Lay(north, south);
    }
};

} // namespace

TEST_F(LinkNeighboursTest, TheParallelLinkIsFoundOnTheAskedSideOnly)
{
    cLink* west = LayNorth(Base);
    cLink* east = LayNorth(Base + 6.0f);
    EXPECT_EQ(west->FindParallelLink(&Document(), true), east);
    EXPECT_EQ(west->FindParallelLink(&Document(), false), nullptr);
    EXPECT_EQ(east->FindParallelLink(&Document(), false), west);
    EXPECT_EQ(east->FindParallelLink(&Document(), true), nullptr);

    // Laid the other way, with the nodes facing south, "right" is west.
    cLink* southward = LayNorth(Base + 100.0f, South);
    cLink* besideIt = LayNorth(Base + 94.0f);
    EXPECT_EQ(southward->FindParallelLink(&Document(), true), besideIt);
}

TEST_F(LinkNeighboursTest, ALinkWithATrackToItsRightIsTurnedRound)
{
    cLink* west = LayNorth(Base);
    LayNorth(Base + 5.0f);
    cNode* south = west->GetStartNode();

    RecordingView view;
    west->SetView(&view);

    west->CheckSideNeighbours(&Document(), false);
    EXPECT_EQ(west->GetEndNode(), south) << "reversed: the neighbour now lies on its left";
    EXPECT_EQ(view.TakeRebuiltLinks(), std::vector<cLink*>{west}) << "drawn again from its new start";
    west->CheckSideNeighbours(&Document(), false);
    EXPECT_EQ(west->GetEndNode(), south) << "a second check changes nothing";
    EXPECT_TRUE(view.TakeRebuiltLinks().empty());
    west->SetView(nullptr);
}

TEST_F(LinkNeighboursTest, TheRecursiveCheckAlsoTurnsTheLinksJustBeyondTheEnds)
{
    // The main link runs north with no track beside it. An eastward link
    // passes 3.5 m south of its start: out of reach of the probes beside
    // the start, within reach of those one metre beyond it. That link has a
    // track to its right, 5 m further south.
    constexpr double East = std::numbers::pi / 2.0;
    cLink* main = Lay(AddNode(Base, Base, North), AddNode(Base, Base + 50.0f, North));
    cNode* mainStart = main->GetStartNode();
    cNode* beyondStart = AddNode(Base - 10.0f, Base - 3.5f, East);
    cLink* beyond = Lay(beyondStart, AddNode(Base + 30.0f, Base - 3.5f, East));
    Lay(AddNode(Base - 10.0f, Base - 8.5f, East), AddNode(Base + 30.0f, Base - 8.5f, East));

    main->CheckSideNeighbours(&Document(), false);
    EXPECT_EQ(main->GetStartNode(), mainStart);
    EXPECT_EQ(beyond->GetStartNode(), beyondStart);

    main->CheckSideNeighbours(&Document(), true);
    EXPECT_EQ(main->GetStartNode(), mainStart);
    EXPECT_EQ(beyond->GetEndNode(), beyondStart);
}
