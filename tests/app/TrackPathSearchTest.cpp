/*
 * Lays small tracks in a test document, runs FindTrackPath over them and checks which nodes the
 * path takes, how long it is and when there is none. The search returns the owned start step and,
 * through a reference, the step at the target; GetParent leads from there back to the start, which
 * is how the tests read a path. Trains and reservations on links show what blocks a search that
 * avoids traffic. The last test moves a found path into the document and asks FollowTrackPath at
 * single nodes which link to take.
 */
#include "app/TrackPathSearch.h"

#include "tests/network/TrackNetworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class TrackPathSearchTest : public TrackNetworkFixture
{
protected:
    // Keeps the start step alive while `found` is in use: `found` is a plain pointer that owns
    // nothing, and its chain of parents ends at `start`. Both are null when there is no path.
    struct Result
    {
        std::unique_ptr<cTrackPathStep> start;
        cTrackPathStep* found = nullptr;
    };

    Result Search(float startX, float startY, float targetX, float targetY, bool avoidTraffic = false,
                  bool allowStationary = false)
    {
        Result result;
        // Set beforehand to see that a failed search clears it.
        result.found = reinterpret_cast<cTrackPathStep*>(&result);
        result.start = FindTrackPath(Document(), startX, startY, targetX, targetY, result.found, avoidTraffic,
                                     allowStationary);
        return result;
    }
    Result Search(const cNode* from, const cNode* to, bool avoidTraffic = false, bool allowStationary = false)
    {
        return Search(from->GetX(), from->GetY(), to->GetX(), to->GetY(), avoidTraffic, allowStationary);
    }

    // The nodes of the path, from the start.
    std::vector<cNode*> PathNodes(const Result& result)
    {
        // The parents lead from the target back to the start, so each node goes in at the front.
        // Without a path `found` is null and the list stays empty.
        std::vector<cNode*> nodes;
        for (const cTrackPathStep* step = result.found; step; step = step->GetParent())
            nodes.insert(nodes.begin(), step->FindNode(Document()));
        return nodes;
    }
};

TEST_F(TrackPathSearchTest, FindsTheWayAlongALineWithItsLength)
{
    const std::vector<cNode*> line = Line(Base, Base, 4);

    const Result result = Search(line[0], line[3]);

    ASSERT_NE(result.start, nullptr);
    ASSERT_NE(result.found, nullptr);
    EXPECT_EQ(PathNodes(result), line);
    // Four nodes make three links, 150 in all. Each node has one step, so three parents up from
    // the target's step is the start step itself.
    EXPECT_FLOAT_EQ(result.found->GetLength(), 150.0f);
    EXPECT_EQ(result.found->GetParent()->GetParent()->GetParent(), result.start.get());
}

TEST_F(TrackPathSearchTest, NoPathWhereNothingLeadsToTheTarget)
{
    const std::vector<cNode*> line = Line(Base, Base, 3);
    const float endX = line[2]->GetX();
    const float endY = line[2]->GetY();
    struct Case
    {
        const char* what;
        float startX, startY, targetX, targetY;
    };
    // The first node stands at Base, so a start at Base - 2.5 is out of reach. The other rows
    // start right on it, which leaves the target as the reason to fail.
    const Case cases[] = {
        {"no node within 2.0 of the start", Base - 2.5f, Base, endX, endY},
        {"the target is the start node", Base, Base, Base, Base},
        {"the target is no node of the track", Base, Base, Base + 30.0f, Base + 60.0f},
    };
    for (const Case& c : cases)
    {
        const Result result = Search(c.startX, c.startY, c.targetX, c.targetY);
        EXPECT_EQ(result.start, nullptr) << c.what;
        EXPECT_EQ(result.found, nullptr) << c.what;
    }
}

TEST_F(TrackPathSearchTest, OfTwoWaysPastEquallyManyNodesTheNormalLieOfThePointsWins)
{
    struct Case
    {
        std::uint8_t defaultSlot;
        bool viaLoop;
    };
    for (const Case c : {Case{0, false}, Case{1, true}})
    {
        const PassingLoop layout = LayPassingLoop(c.defaultSlot);

        const Result result = Search(layout.entry, layout.exit);

        ASSERT_NE(result.found, nullptr) << int{c.defaultSlot};
        // Either way passes five nodes, so their number cannot decide; the slot given to the
        // layout does: 0 leads over the straight, 1 over the loop.
        const std::vector<cNode*> expected = {
            layout.entry, layout.split, c.viaLoop ? layout.loop : layout.straight, layout.join, layout.exit};
        EXPECT_EQ(PathNodes(result), expected) << int{c.defaultSlot};
        Document().OnNewDocument();
    }
}

TEST_F(TrackPathSearchTest, ThePathNeverTurnsBackAtPoints)
{
    const Junction junction = LayJunction();

    EXPECT_NE(Search(junction.toe, junction.diverging).found, nullptr);
    // From the straight road the points lead only back to the toe.
    EXPECT_EQ(Search(junction.straight, junction.diverging).found, nullptr);
    // The straight road is connected to the toe, so the failure above comes from the turn at the
    // points and not from a gap in the track.
    EXPECT_NE(Search(junction.straight, junction.toe).found, nullptr);
}

TEST_F(TrackPathSearchTest, ASidingIsLeftOnlyTowardsThePointsItFaces)
{
    const Siding layout = LaySiding();
    struct Case
    {
        const char* what;
        const cNode* from;
        const cNode* to;
        bool found;
    };
    const Case cases[] = {
        {"into the siding", layout.line[0], layout.siding[1], true},
        {"out of the siding back along the line", layout.siding[1], layout.line[0], true},
        {"out of the siding on along the line", layout.siding[1], layout.line[3], false},
        {"past the siding", layout.line[0], layout.line[3], true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(c.from, c.to).found != nullptr, c.found) << c.what;

    // A train in the siding holds only the siding.
    PutTrainOn(layout.siding[0]->GetLink(0, 0), true);
    // With traffic avoided the line stays open past the points, while the search into the siding
    // now fails although the table above found it on free track.
    EXPECT_NE(Search(layout.line[0], layout.line[3], true).found, nullptr);
    EXPECT_EQ(Search(layout.line[0], layout.siding[1], true).found, nullptr);
}

TEST_F(TrackPathSearchTest, AStartBesideItsNodeStillLeadsOnwards)
{
    const std::vector<cNode*> line = Line(Base, Base, 3);

    const Result result = Search(Base + 1.0f, Base, line[2]->GetX(), line[2]->GetY());

    ASSERT_NE(result.found, nullptr);
    EXPECT_EQ(PathNodes(result), line);
}

TEST_F(TrackPathSearchTest, AvoidingTrafficIgnoresTheStartLinksAndStopsAtBusyTrack)
{
    enum Trouble
    {
        None,
        MovingTrain,
        StandingTrain,
        Reserved
    };
    struct Case
    {
        const char* what;
        int link; // 0 leaves the start node
        Trouble trouble;
        bool avoidTraffic;
        bool allowStationary;
        bool found;
    };
    // The rows with a moving train or a reservation further on also allow standing trains, to show
    // that this permission lifts nothing but the block by a standing one. Link 0 leaves the start
    // node, and trouble there does not stop a path.
    const Case cases[] = {
        {"free track", 1, None, true, false, true},
        {"a train on the link leaving the start", 0, MovingTrain, true, false, true},
        {"a route reserved from the start", 0, Reserved, true, false, true},
        {"a moving train further on", 1, MovingTrain, true, true, false},
        {"a standing train further on", 1, StandingTrain, true, false, false},
        {"a standing train further on, allowed", 1, StandingTrain, true, true, true},
        {"a route reserved further on", 1, Reserved, true, true, false},
        {"traffic not avoided", 1, MovingTrain, false, false, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<cNode*> line = Line(Base, Base, 4);
        cLink* link = line[c.link]->GetLink(0, 0);
        if (c.trouble == MovingTrain || c.trouble == StandingTrain)
            PutTrainOn(link, c.trouble == MovingTrain);
        else if (c.trouble == Reserved)
            link->Reserve(Base + 3.0f, Base + 3.0f, 1);

        const Result result = Search(line[0], line[3], c.avoidTraffic, c.allowStationary);

        EXPECT_EQ(result.found != nullptr, c.found) << c.what;
        // Each row lays its line at the same place again, so the track of this one has to go
        // first.
        Document().OnNewDocument();
    }
}

TEST_F(TrackPathSearchTest, AnyMovingTrainOnTheLinkBlocksItBesideAStandingOne)
{
    const std::vector<cNode*> line = Line(Base, Base, 4);
    cLink* link = line[1]->GetLink(0, 0);
    PutTrainOn(link, false);
    PutTrainOn(link, true);

    EXPECT_EQ(Search(line[0], line[3], true, true).found, nullptr);
}

TEST_F(TrackPathSearchTest, TrafficOnACrossingTrackBlocksThePath)
{
    for (const bool reserved : {false, true})
    {
        const Crossing crossing = LayCrossing();
        if (reserved)
            crossing.crossingLink->Reserve(Base, Base, 1);
        else
            PutTrainOn(crossing.crossingLink, true);

        // The path does not run over the crossing link, yet a train or a reservation there closes
        // it. The second search, which does not avoid traffic, shows that the way itself exists.
        EXPECT_EQ(Search(crossing.through[0], crossing.through[2], true, true).found, nullptr) << reserved;
        EXPECT_NE(Search(crossing.through[0], crossing.through[2]).found, nullptr) << reserved;
        Document().OnNewDocument();
    }
}

TEST_F(TrackPathSearchTest, AVeryLongPathIsFoundAndFreed)
{
    // Each node in a cell of its own, so that the layout stays quick to lay.
    const int count = 20000;
    const std::vector<cNode*> line = Line(Base, Base, count, 11.0f);

    const Result result = Search(line.front(), line.back());

    ASSERT_NE(result.found, nullptr);
    // 19999 links of 11 make 219989; the tolerance leaves room for rounding in a float sum of that
    // many terms. The whole chain of steps is freed when `result` goes out of scope.
    EXPECT_NEAR(result.found->GetLength(), 11.0f * (count - 1), 1.0f);
}

class FollowTrackPathTest : public TrackPathSearchTest
{
};

TEST_F(FollowTrackPathTest, PointsAlongThePathLeadToItsNextNode)
{
    const Junction junction = LayJunction(0);
    cTrackPathStep* found = nullptr;
    // Held here rather than in a Result, because the start step is moved into the document below.
    std::unique_ptr<cTrackPathStep> start =
        FindTrackPath(Document(), junction.toe->GetX(), junction.toe->GetY(), junction.diverging->GetX(),
                      junction.diverging->GetY(), found, false, false);
    ASSERT_NE(found, nullptr);
    // 7 marks both outputs as untouched: a call that answers 0 must leave `end` as it was.
    int end = 7;
    int slot = 7;
    EXPECT_EQ(Document().FollowTrackPath(junction.points, end, slot), 0) << "no path yet";
    EXPECT_EQ(end, 7);

    // The document takes over the start step and with it the path; `found` tells it where the path
    // ends.
    Document().SetTrackPath(std::move(start), found);

    ASSERT_EQ(Document().FollowTrackPath(junction.points, end, slot), 1);
    EXPECT_EQ(junction.points->GetLink(end, slot), junction.divergingLink);
    ASSERT_EQ(Document().FollowTrackPath(junction.toe, end, slot), 1);
    EXPECT_EQ(junction.toe->GetLink(end, slot), junction.toeLink);
    end = 7;
    EXPECT_EQ(Document().FollowTrackPath(junction.straight, end, slot), 0) << "off the path";
    EXPECT_EQ(Document().FollowTrackPath(junction.diverging, end, slot), 0) << "the path ends there";
    EXPECT_EQ(end, 7);

    Document().OnNewDocument();
    EXPECT_FALSE(Document().HasTrackPath());
}

} // namespace
