/*
 * Checks how signals set, refuse and give up routes, how track circuits and clocks change their
 * aspects, and what trains learn on meeting them. A test lays a line of nodes, stands signals and
 * features on some, then calls SetRoute, RequestRoute, OnTrain or an update by hand. It then reads
 * the answer, the shared RouteResultText, the link reservations and the state of signal and train.
 * Signals, limits and features must be in place before the walk that is to meet them. Cases in one
 * test share a document, so each gets its own line, laid to one side.
 */
#include "app/DifferentialWriter.h"
#include "app/LayoutGlobals.h"
#include "features/FeatureFactory.h"
#include "features/Increment.h"
#include "features/LevelCrossing.h"
#include "features/RouteChange.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"
#include "script/Script.h"
#include "signalling/LeverFrame.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/trains/StandIns.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Lines run toward +y and the signals made here face the same way, so a route set from a signal
// walks toward higher node indices.
class RouteSettingTest : public TrackNetworkFixture
{
protected:
    // A signal facing along +y at the node.
    cSignal* SignalAt(const cNode* node, bool controlled)
    {
        // The signal stands exactly on the node, and its coordinates are also the name under which
        // its route reserves links. Tests therefore ask IsReservedBy with the node's position.
        auto* signal = new cSignal(&Document(), node->GetX(), node->GetY());
        signal->SetUpDn(0);
        signal->SetControlled(controlled);
        return signal;
    }

    std::unique_ptr<CTrain> TrainFor(const std::string& route)
    {
        // The caller owns the train. It joins the layout's trains only when it is handed to
        // AddTrain, as TrainAt does; several tests keep it outside and merely pass it to SetRoute.
        auto train = std::make_unique<CTrain>(&Document(), "Loco", 0.0f, 0.0f, 20.0f);
        train->SetRoute(route);
        return train;
    }

    static cLink* Between(const cNode* from, const cNode* to)
    {
        // The link is found by the position it leads toward, so callers pass neighbouring nodes.
        return from->LinkToward(to->GetX(), to->GetY());
    }
};

TEST_F(RouteSettingTest, RouteToTheNextSignalReservesEveryLinkAndTakesTheLowestLimit)
{
    std::vector<cNode*> line = Line(Base, Base, 8);
    cSignal* signal = SignalAt(line[1], true);
    SignalAt(line[6], true);
    // Two different limits inside the section show that the lowest counts, and not the first or
    // the last one met.
    Between(line[2], line[3])->SetLimit(60.0f);
    Between(line[4], line[5])->SetLimit(40.0f);

    ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
    EXPECT_EQ(RouteResultText(), "Set OK");
    // The points are the nodes reached, 2 to 6, without the signal's own node: five points for
    // five links.
    ASSERT_EQ(signal->GetRoutePoints().size(), 5u);
    EXPECT_EQ(signal->GetRoutePoints().back()[1], line[6]->GetY());
    float x = 0.0f;
    float y = 0.0f;
    signal->GetNextSignalPosition(x, y);
    EXPECT_EQ(y, line[6]->GetY());
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(Between(line[i], line[i + 1])->IsReservedBy(line[1]->GetX(), line[1]->GetY())) << i;
    // The link that leaves the next signal belongs to that signal's section and stays free.
    EXPECT_FALSE(Between(line[6], line[7])->IsReserved(true));
    EXPECT_EQ(signal->GetRouteName(), "Down");
    // Link limits are in miles per hour and the route limit in metres per second, so the lower
    // limit gives 40 × 0.44704 = 17.88.
    EXPECT_NEAR(signal->GetRouteLimit(), 40.0f * 0.44704f, 1e-4f);

    signal->CancelRoute();
    EXPECT_TRUE(signal->GetRoutePoints().empty());
    EXPECT_EQ(signal->GetRouteName(), "");
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(Between(line[i], line[i + 1])->IsReserved(true)) << i;
}

TEST_F(RouteSettingTest, RefusalsLeaveTheirTextAndReserveNothing)
{
    // The return value alone does not tell whether a route was set: an automatic signal answers 1
    // and still reserves nothing. That is why each case also checks the text and a link.
    struct Case
    {
        const char* name;
        bool controlled;
        bool held;
        int manual;
        int routePause;
        int answer;
        const char* text;
    };
    const Case cases[] = {
        {"automatic", false, false, 0, 0, 1, "Not Control"},
        {"held", true, true, 0, 0, 0, "Held"},
        {"route pause", true, false, 0, 10, 0, "Timing"},
        {"manual", true, false, 1, 0, 0, "Manual"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<cNode*> line = Line(Base + 100.0f * static_cast<float>(&c - cases), Base, 4);
        cSignal* signal = SignalAt(line[0], c.controlled);
        SignalAt(line[3], true);
        signal->SetHold(c.held);
        signal->SetManualControl(c.manual);
        // The countdown belongs to the document and outlasts the case. Starting it with 0 for the
        // last case takes away the pause of 10 from the case before, so that "Manual" is the
        // reason given and not "Timing".
        Document().StartRouteReleaseCountdown(c.routePause);
        EXPECT_EQ(signal->SetRoute("Down", nullptr, 0), c.answer);
        EXPECT_EQ(RouteResultText(), c.text);
        EXPECT_FALSE(Between(line[1], line[2])->IsReserved(true));
    }
}

TEST_F(RouteSettingTest, DeadEndBeyondPointsIsBackedOutOfAndTheOtherRoadTaken)
{
    // The junction is at end 0 of the points, so the walk enters them by the connection at end 1.
    // The FreeRoute condition for this train's route is written on that entering connection.
    Junction junction = LayJunction(0);
    // The straight road ends one link on; only the diverging road leads to a
    // signal.
    junction.points->GetConnection(1, 0)->conditions[cNodeConnection::FreeRoute] = "Down";
    cSignal* signal = SignalAt(junction.toe, true);
    SignalAt(junction.diverging, true);
    auto train = TrainFor("Down");

    ASSERT_EQ(signal->SetRoute("Down", train.get(), 0), 1);
    EXPECT_EQ(RouteResultText(), "Set OK");
    // The walk tried this road first or not at all; either way it must hold no reservation once
    // the route has settled on the other one.
    EXPECT_FALSE(junction.straightLink->IsReserved(true));
    EXPECT_TRUE(junction.divergingLink->IsReservedBy(junction.toe->GetX(), junction.toe->GetY()));
    EXPECT_TRUE(junction.toeLink->IsReservedBy(junction.toe->GetX(), junction.toe->GetY()));
    ASSERT_FALSE(signal->GetRoutePoints().empty());
    EXPECT_EQ(signal->GetRoutePoints().back()[0], junction.diverging->GetX());
    // Which slot the diverging link took depends on how the junction was laid. The expected slot
    // is therefore looked up: 1 if the link sits in slot 1 of end 0, otherwise 0.
    EXPECT_EQ(junction.points->GetSelectedSlot(0),
              junction.points->FindConnection(junction.divergingLink) == junction.points->GetConnection(0, 1)
                  ? 1
                  : 0);
}

TEST_F(RouteSettingTest, RefusedWalkReleasesEverythingItReserved)
{
    // No second signal stands on the line, so the walk runs off the end at node 4 after passing
    // four links. Each of them must be free again when the refusal comes back.
    std::vector<cNode*> line = Line(Base, Base, 5);
    cSignal* signal = SignalAt(line[0], true);

    EXPECT_EQ(signal->SetRoute("Down", nullptr, 0), 0);
    EXPECT_EQ(RouteResultText(), "OUT OF TRACK");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Between(line[i], line[i + 1])->IsReserved(true)) << i;
    EXPECT_TRUE(signal->GetRoutePoints().empty());
}

TEST_F(RouteSettingTest, AWalkThatRunsOutOfStepsLeavesNoLinkReserved)
{
    constexpr int Nodes = 140;
    // A line of 139 links with no signal ahead: the walk has to give up somewhere along it, and
    // whatever it reserved until then must be released, however far it came.
    std::vector<cNode*> line = Line(Base, Base, Nodes, 20.0f);
    cSignal* signal = SignalAt(line[0], true);

    EXPECT_EQ(signal->SetRoute("Down", nullptr, 0), 0);
    for (int i = 0; i + 1 < Nodes; ++i)
        EXPECT_FALSE(Between(line[i], line[i + 1])->IsReserved(true)) << i;
    // A later route over the same links is not locked out.
    cSignal* later = SignalAt(line[100], true);
    // These two signals are placed only after the first walk, which would otherwise have found a
    // place to end at node 100. The new route covers 35 links, all of which the failed walk might
    // have left locked.
    SignalAt(line[135], true);
    EXPECT_EQ(later->SetRoute("Down", nullptr, 0), 1) << RouteResultText();
}

TEST_F(RouteSettingTest, ShorterWalkAfterALongerOneReleasesOnlyItsOwnLinks)
{
    std::vector<cNode*> line = Line(Base, Base, 8);
    cSignal* signal = SignalAt(line[0], true);
    SignalAt(line[6], true);
    // The first route reaches node 6 and has six points, the later one only three. Cancelling the
    // later route must work from its own three and not from anything the longer walk left behind.
    ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
    signal->CancelRoute();

    // A second signal nearer now ends the walk; the link beyond it holds
    // another signal's route, which the cancel must leave alone.
    SignalAt(line[3], true);
    // A reservation is only a pair of coordinates, so (5, 5) can stand for a foreign signal
    // without one being created.
    Between(line[3], line[4])->Reserve(5.0f, 5.0f, 0);
    ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
    // Nodes 1, 2 and 3: the nearer signal ends the walk before it comes to the link held by (5,
    // 5).
    ASSERT_EQ(signal->GetRoutePoints().size(), 3u);
    signal->CancelRoute();
    EXPECT_TRUE(Between(line[3], line[4])->IsReservedBy(5.0f, 5.0f));
    EXPECT_FALSE(Between(line[2], line[3])->IsReserved(true));
}

TEST_F(RouteSettingTest, RouteLockedByAnotherSignalIsRefusedAndReleased)
{
    std::vector<cNode*> line = Line(Base, Base, 6);
    cSignal* signal = SignalAt(line[0], true);
    SignalAt(line[5], true);
    // The lock lies in the middle of the route, so the walk reserves the links before it and then
    // has to undo them.
    Between(line[3], line[4])->Reserve(7.0f, 7.0f, 0);

    EXPECT_EQ(signal->SetRoute("Down", nullptr, 0), 0);
    // The text names the node from which the locked link leaves, here node 3, with both
    // coordinates cut to whole numbers.
    EXPECT_EQ(RouteResultText(), "Route locked @ " + std::to_string(static_cast<int>(Base)) + " " +
                                     std::to_string(static_cast<int>(line[3]->GetY())));
    EXPECT_FALSE(Between(line[1], line[2])->IsReserved(true));
    EXPECT_FALSE(Between(line[2], line[3])->IsReserved(true));
    // Undoing the walk must not touch the link that stopped it, since that one is held under
    // another name.
    EXPECT_TRUE(Between(line[3], line[4])->IsReservedBy(7.0f, 7.0f));
}

TEST_F(RouteSettingTest, ManualRouteSurvivesARequestForAnotherRoute)
{
    std::vector<cNode*> line = Line(Base, Base, 5);
    cSignal* signal = SignalAt(line[0], true);
    SignalAt(line[4], true);
    ASSERT_EQ(signal->SetRoute(cSignal::ManualRouteName, nullptr, 0), 1);
    signal->SetRouteName(cSignal::ManualRouteName);

    // Without the protection of the manual name, this request would replace the route. Both the
    // name and the four points, nodes 1 to 4, have to be the same afterwards.
    signal->RequestRoute("Down", nullptr, 1);
    EXPECT_EQ(signal->GetRouteName(), cSignal::ManualRouteName);
    EXPECT_EQ(signal->GetRoutePoints().size(), 4u);
}

TEST_F(RouteSettingTest, TagOnTheRouteGivesTheMappedLabel)
{
    struct Case
    {
        const char* tag;
        const char* label;
    };
    // P3 has no entry in the mapping, and a tag without an entry is shown as it is.
    const Case cases[] = {{"P1", "Platform 1"}, {"P2", "Platform 2"}, {"P3", "P3"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        std::vector<cNode*> line = Line(Base + 100.0f * static_cast<float>(&c - cases), Base, 5);
        cSignal* signal = SignalAt(line[0], true);
        SignalAt(line[4], true);
        // The mapping holds one tag>label pair to a line. Blanks round a pair are dropped, so the
        // second line gives "Platform 2", and a line without an arrow is passed over without
        // spoiling the others.
        signal->SetTagMapping("P1>Platform 1\n  P2>Platform 2  \nno arrow");
        std::unique_ptr<cFeature> tag = CreateFeatureForTag("tag", &Document()).feature;
        // The label is set while the pointer still owns the feature; after release() it is empty
        // and the feature is reached through the node.
        tag->SetLabel(c.tag);
        line[2]->AddFeature(tag.release());

        ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
        EXPECT_EQ(signal->GetRouteLabel(), c.label);
    }
}

TEST_F(RouteSettingTest, TraceRouteStopsAtTheNextSignalFacingTheSameWay)
{
    std::vector<cNode*> line = Line(Base, Base, 8);
    cSignal* signal = SignalAt(line[0], true);
    SignalAt(line[4], true);

    signal->TraceRoute();
    // Tracing leaves out the first node ahead: from node 0 to the signal at node 4 it gives nodes
    // 2, 3 and 4, where SetRoute over the same stretch would give four points.
    ASSERT_EQ(signal->GetRoutePoints().size(), 3u);
    EXPECT_EQ(signal->GetRoutePoints().front()[1], line[2]->GetY());
    EXPECT_EQ(signal->GetRoutePoints().back()[1], line[4]->GetY());
}

TEST_F(RouteSettingTest, ToggleRoutePointRemovesAnEqualPointAndIgnoresTheSignal)
{
    std::vector<cNode*> line = Line(Base, Base, 2);
    cSignal* signal = SignalAt(line[0], true);
    // The list goes from (1,1) to (1,1), (2,2); the signal's own position adds nothing, and the
    // second (1,1) removes the first. What is left is (2,2).
    signal->ToggleRoutePoint(1.0f, 1.0f);
    signal->ToggleRoutePoint(2.0f, 2.0f);
    signal->ToggleRoutePoint(line[0]->GetX(), line[0]->GetY());
    signal->ToggleRoutePoint(1.0f, 1.0f);
    ASSERT_EQ(signal->GetRoutePoints().size(), 1u);
    EXPECT_EQ(signal->GetRoutePoints()[0][0], 2.0f);
}

TEST_F(RouteSettingTest, CancelOfAClearSignalCancelsTheClearSignalAhead)
{
    std::vector<cNode*> line = Line(Base, Base, 8);
    cSignal* first = SignalAt(line[0], true);
    cSignal* second = SignalAt(line[3], true);
    SignalAt(line[6], true);
    // The two routes join at node 3, where the second signal stands: nodes 1 to 3 belong to the
    // first and nodes 4 to 6 to the second.
    ASSERT_EQ(first->SetRoute("Down", nullptr, 0), 1);
    ASSERT_EQ(second->SetRoute("Down", nullptr, 0), 1);
    // Both signals are cleared by hand, because the cancel travels on only from a clear signal to
    // a clear signal.
    first->ClearOn();
    second->ClearOn();

    first->CancelRoute();
    EXPECT_TRUE(second->GetRoutePoints().empty());
    EXPECT_FALSE(Between(line[4], line[5])->IsReserved(true));

    // A next signal that is the signal itself cancels nothing more.
    ASSERT_EQ(second->SetRoute("Down", nullptr, 0), 1);
    // The next position now leads back to the signal itself. The cancel has to notice this, or it
    // would call itself without end, and the second signal's three points must survive.
    first->SetNextSignalPosition(line[0]->GetX(), line[0]->GetY());
    first->CancelRoute();
    EXPECT_EQ(second->GetRoutePoints().size(), 3u);
}

// Adds a scripted host, from which a test can read the status texts that signals send, and puts
// back the globals that a file-writing test changes.
class TrackCircuitTest : public RouteSettingTest
{
protected:
    // A test that writes files gives them a build.
    ~TrackCircuitTest() override
    {
        // Both are globals shared by the whole test program, so a build number left behind would
        // reach the tests that run later.
        ProgramBuild = 0;
        LayoutFileVersion = CurrentLayoutFileVersion;
    }

    platform::ScriptedHost host_;
};

TEST_F(TrackCircuitTest, AutomaticSignalClearsOverAFreeLineAndGoesOnForATrain)
{
    // The section runs from node 1 to node 11. No route is set: an automatic signal finds the next
    // signal itself during the track circuit update.
    std::vector<cNode*> line = Line(Base, Base, 13);
    cSignal* signal = SignalAt(line[1], false);
    SignalAt(line[11], false);

    signal->UpdateTrackCircuit();
    EXPECT_FALSE(signal->IsOn());
    float x = 0.0f;
    float y = 0.0f;
    signal->GetNextSignalPosition(x, y);
    EXPECT_EQ(y, line[11]->GetY());

    // The train is six links ahead of the signal, which shows that the whole section is looked at
    // and not just the first links.
    PutTrainOn(Between(line[7], line[8]), true);
    signal->UpdateTrackCircuit();
    EXPECT_TRUE(signal->IsOn());
}

TEST_F(TrackCircuitTest, ANewRepeaterFindsTheSignalItRepeatsAndShowsItsAspect)
{
    std::vector<cNode*> line = Line(Base, Base, 13);
    cSignal* repeater = SignalAt(line[1], false);
    repeater->SetRepeater(true);
    // A distant-only signal between is not the one repeated.
    SignalAt(line[3], false)->SetDistantOnly(true);
    cSignal* signal = SignalAt(line[6], false);
    SignalAt(line[11], false);

    // The signal is brought up to date before the repeater, since the repeater copies the aspect
    // it finds there and does not work out its own.
    signal->UpdateTrackCircuit();
    ASSERT_FALSE(signal->IsOn());
    repeater->RunPeriodicUpdate(1);
    float x = 0.0f;
    float y = 0.0f;
    repeater->GetNextSignalPosition(x, y);
    EXPECT_EQ(y, line[6]->GetY());
    EXPECT_FALSE(repeater->IsOn());

    // This link lies beyond the repeated signal, in the section from node 6 to node 11. The
    // repeater's own stretch from node 1 to node 6 stays free, so it can go on only by copying.
    PutTrainOn(Between(line[8], line[9]), true);
    signal->UpdateTrackCircuit();
    ASSERT_TRUE(signal->IsOn());
    repeater->RunPeriodicUpdate(1);
    EXPECT_TRUE(repeater->IsOn()) << "at danger while the signal is";

    // Behind a train the repeater waits, and finds the signal once the
    // line is free.
    cSignal* blocked = SignalAt(line[0], false);
    blocked->SetUpDn(0);
    blocked->SetRepeater(true);
    PutTrainOn(Between(line[1], line[2]), true);
    blocked->RunPeriodicUpdate(1);
    blocked->GetNextSignalPosition(x, y);
    // Coordinates of 0 mean that no signal has been found. The variable still held the position of
    // node 6 from the call above, so the 0 was really written by this one.
    EXPECT_EQ(y, 0.0f);
}

TEST_F(TrackCircuitTest, LoopWithoutSignalsUsesUpTheScanAndStaysOn)
{
    // A ring of nodes; a spur joins it where trains leave the ring's
    // first node on the same end as the spur, so the scan goes round and
    // round without meeting a signal.
    constexpr int Nodes = 12;
    constexpr float Radius = 300.0f;
    const float centre = Base * 3;
    std::vector<cNode*> ring;
    for (int i = 0; i < Nodes; ++i)
    {
        const double angle = 2.0 * std::numbers::pi * i / Nodes;
        // Nodes go round counterclockwise. At an angle a the tangent is (-sin a, cos a), which is
        // heading -a when 0 points along +y: the first node, at angle 0, heads straight up.
        ring.push_back(AddNode(static_cast<float>(centre + Radius * std::cos(angle)),
                               static_cast<float>(centre + Radius * std::sin(angle)), -angle));
        if (i > 0)
            Lay(ring[i - 1], ring[i]);
    }
    // This last link closes the ring. Without it the scan would come to the end of the track
    // instead of going round.
    Lay(ring.back(), ring.front());
    cNode* spur = AddNode(ring[0]->GetX() + 20.0f, ring[0]->GetY() + 60.0f, AlongY);
    Lay(spur, ring[0]);
    cSignal* signal = SignalAt(spur, false);
    // The spur lies on the +y side of the ring's first node, so the signal has to face the other
    // way to look into the ring.
    signal->SetUpDn(1);

    signal->UpdateTrackCircuit();
    EXPECT_TRUE(signal->IsOn());
    const std::vector<std::string> texts = host_.StatusTexts(0);
    ASSERT_FALSE(texts.empty());
    char expected[64];
    // The text gives the position of the signal that scanned, not the place where the scan gave
    // up, rounded to whole metres.
    std::snprintf(expected, sizeof expected, "TC overflow @ %.0f %.0f", spur->GetX(), spur->GetY());
    EXPECT_EQ(texts.back(), expected);
}

TEST_F(TrackCircuitTest, ControlledSignalGoesOnAndDropsItsRouteWhenATrainEntersIt)
{
    std::vector<cNode*> line = Line(Base, Base, 7);
    cSignal* signal = SignalAt(line[0], true);
    SignalAt(line[5], true);
    ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
    signal->UpdateTrackCircuit();
    EXPECT_FALSE(signal->IsOn());

    // The train stands in the middle of the route. The links beyond it are given up as well, which
    // the check on the link from node 3 to node 4 shows.
    PutTrainOn(Between(line[2], line[3]), true);
    signal->UpdateTrackCircuit();
    EXPECT_TRUE(signal->IsOn());
    EXPECT_TRUE(signal->GetRoutePoints().empty());
    EXPECT_FALSE(Between(line[3], line[4])->IsReserved(true));
}

TEST_F(TrackCircuitTest, ControlledSignalStaysAtDangerUntilThePointsOfItsRouteHaveMoved)
{
    Junction junction = LayJunction(0);
    junction.points->GetConnection(1, 0)->conditions[cNodeConnection::FreeRoute] = "Down";
    cSignal* signal = SignalAt(junction.toe, true);
    SignalAt(junction.diverging, true);
    auto train = TrainFor("Down");
    const float x = junction.toe->GetX();
    const float y = junction.toe->GetY();

    // The route turns the points from the straight road.
    ASSERT_EQ(signal->SetRoute("Down", train.get(), 0), 1);
    // The count is carried on into the loop below, so that ticks ends as the total number of
    // updates since the route was set.
    int ticks = 0;
    for (; ticks < 40; ++ticks)
        signal->UpdateTrackCircuit();
    EXPECT_TRUE(signal->IsOn());
    EXPECT_EQ(signal->GetRouteName(), "Down") << "the route is kept while its points move";
    EXPECT_TRUE(junction.divergingLink->IsReservedBy(x, y));
    // The bound of 200 ends the loop if the signal never clears; the checks after it then fail
    // instead of the test hanging.
    while (signal->IsOn() && ticks < 200)
    {
        signal->UpdateTrackCircuit();
        ++ticks;
    }
    EXPECT_FALSE(signal->IsOn());
    EXPECT_NEAR(ticks, 80, 2) << "the points take 80 updates to move";

    // Set again over points that lie right already, it clears at once.
    signal->CancelRoute();
    // Cancelling gives the links back but leaves the points where they lie. The same route
    // therefore finds nothing to move and needs one update instead of about 80.
    ASSERT_EQ(signal->SetRoute("Down", train.get(), 0), 1);
    signal->UpdateTrackCircuit();
    EXPECT_FALSE(signal->IsOn());
}

// A file holds the state the layout loads into, and writing it leaves the
// running signals as they are: a route whose points still move, an
// automatic signal's Caution from its last second, a point indicator's dark
// Caution, through every kind of file and any number of writes.
TEST_F(TrackCircuitTest, WritingAFileLeavesTheRunningSignalsAsTheyAre)
{
    ProgramBuild = 500;
    const TemporaryFolder folder;
    Junction junction = LayJunction(0);
    junction.points->GetConnection(1, 0)->conditions[cNodeConnection::FreeRoute] = "Down";
    // The approach node lies 50 m before the toe, so the next signal ahead of the approach signal
    // is the controlled one, which is still at danger.
    cNode* approachNode = AddNode(Base, Base - 50.0f, AlongY);
    Lay(approachNode, junction.toe);
    cSignal* approach = SignalAt(approachNode, false);
    cSignal* signal = SignalAt(junction.toe, true);
    SignalAt(junction.diverging, true);
    auto* indicator = new cPointIndicator(&Document(), junction.points->GetX(), junction.points->GetY());
    auto train = TrainFor("Down");
    // The order counts: the track circuit update comes first to find the signal ahead, and the
    // periodic update then turns that signal's danger into Caution.
    approach->UpdateTrackCircuit();
    approach->PeriodicUpdate(nullptr);
    indicator->PeriodicUpdate(nullptr);
    ASSERT_TRUE(approach->IsCaution()) << "the signal ahead is at danger";
    ASSERT_FALSE(indicator->IsCaution());
    // The route is set after the approach signal's last update, so its Caution stays from before.
    // A write that refreshed the signals would be seen by the change it makes there.
    ASSERT_EQ(signal->SetRoute("Down", train.get(), 0), 1);

    platform::Archive empty = platform::Archive::StoreToMemory();
    cTrackDoc::MakeTemporary()->SerializeLayout(empty, false);
    // A differential file is written against a reference layout. An empty one serves here, because
    // only the effect on the running layout is tested and not what the file holds.
    const std::string reference = folder.Write("reference.trk3", empty.Bytes()).string();
    std::string saved;
    // Each way of writing is kept with its name for the failure trace. An ASSERT inside one of
    // these functions leaves only that function, so the comparison of states after it still runs.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"save",
         [&]
         {
             platform::Archive archive = platform::Archive::StoreToMemory();
             ASSERT_TRUE(Document().SerializeLayout(archive, false));
             saved = archive.Bytes();
         }},
        {"autosave",
         [&]
         {
             platform::Archive archive = platform::Archive::StoreToMemory();
             ASSERT_TRUE(Document().SerializeLayout(archive, true));
         }},
        {"position", [&] { ASSERT_TRUE(Document().SavePosition((folder.Path() / "p.trkp").string(), "P")); }},
        {"differential",
         [&] { ASSERT_TRUE(SaveDifferential(Document(), reference, (folder.Path() / "d.trkd").string())); }},
    };
    const auto running = [this]
    {
        std::vector<std::string> states;
        for (cFeature* feature : Document().GetActiveFeatureList())
        {
            // The active features of this layout are its signals and the point indicator, so the
            // cast is used without a test for null.
            const auto* each = dynamic_cast<const cSignal*>(feature);
            float x = 0.0f;
            float y = 0.0f;
            each->GetNextSignalPosition(x, y);
            // One line of text for each signal holds aspect, route name, number of points and next
            // position. Comparing texts lets a failure print exactly which of them changed.
            states.push_back(platform::Format("%s %04x %s %zu next %.0f %.0f", each->GetTypeName().c_str(),
                                              unsigned{each->GetAspect()}, each->GetRouteName().c_str(),
                                              each->GetRoutePoints().size(), double{x}, double{y}));
        }
        return states;
    };
    const auto writeEach = [&](const char* moment)
    {
        // The state is taken once, before the first write, so small changes that add up over
        // several writes are caught too.
        const std::vector<std::string> before = running();
        for (const auto& [name, write] : writes)
        {
            SCOPED_TRACE(std::string(moment) + ", " + name);
            // Each kind writes twice in a row, because the first write could leave something
            // behind that shows only in the next.
            write();
            write();
            EXPECT_EQ(running(), before);
        }
    };

    // The points of the route are on their way: the signal holds its route
    // at danger.
    for (int tick = 0; tick < 10; ++tick)
        signal->UpdateTrackCircuit();
    // Ten updates are well short of the 80 or so that the points need, so the first round of
    // writes falls in the middle of their movement.
    ASSERT_TRUE(signal->IsOn());
    writeEach("points moving");
    // Starts at 10 to count the updates already made, which keeps the bound of 200 a limit on the
    // total.
    int ticks = 10;
    for (; signal->IsOn() && ticks < 200; ++ticks)
        signal->UpdateTrackCircuit();
    EXPECT_FALSE(signal->IsOn()) << "the route set before the writes clears once its points are over";
    EXPECT_EQ(signal->GetRouteName(), "Down");
    // The approach signal shows Caution until its next second.
    writeEach("route set");
    EXPECT_TRUE(approach->IsCaution());

    // The save function overwrites its bytes at every call, so what is loaded here is the last
    // save, made with the route set and the points over.
    auto loaded = cTrackDoc::MakeTemporary();
    platform::Archive archive = platform::Archive::LoadFromMemory(saved);
    ASSERT_TRUE(loaded->SerializeLayout(archive, false));
    const cNode* points = loaded->FindNearestNode(junction.points->GetX(), junction.points->GetY(), 0.1f);
    ASSERT_NE(points, nullptr);
    // Nothing else was placed on the points' node, so its first feature is the indicator.
    const auto* stored = dynamic_cast<const cPointIndicator*>(points->GetFirstFeature());
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->IsCaution());
}

TEST_F(TrackCircuitTest, FourAspectSequenceShowsDoubleYellowBehindYellow)
{
    // Four automatic signals in a row; a train stands beyond the last one.
    std::vector<cNode*> line = Line(Base, Base, 14);
    std::vector<cSignal*> signals;
    for (int at : {1, 4, 7, 10})
    {
        signals.push_back(SignalAt(line[at], false));
        signals.back()->SetFourAspect(true);
    }
    // The train is outside the first three sections and just beyond the signal at node 10, which
    // alone has to go to danger because of it.
    PutTrainOn(Between(line[11], line[12]), false);
    // Each update reaches one signal further back.
    for (std::size_t round = 0; round < signals.size(); ++round)
    {
        // The signals are updated from the one furthest from the train. Each therefore reads what
        // the next one showed in the round before, and news moves back one signal a round: four
        // rounds settle all four.
        for (cSignal* signal : signals)
        {
            signal->UpdateTrackCircuit();
            signal->RunPeriodicUpdate(1);
        }
    }
    // Counting back from the train the row shows danger, Caution, Caution2 and then clear with
    // neither. The two cautions exclude each other, so each signal is checked for both.
    EXPECT_TRUE(signals[3]->IsOn());
    EXPECT_TRUE(signals[2]->IsCaution());
    EXPECT_FALSE(signals[2]->IsCaution2());
    EXPECT_FALSE(signals[1]->IsCaution());
    EXPECT_TRUE(signals[1]->IsCaution2());
    EXPECT_FALSE(signals[0]->IsCaution());
    EXPECT_FALSE(signals[0]->IsCaution2());
    EXPECT_NE(signals[2]->GetAspect() & (cSignal::OnBit >> 8), 0);
}

TEST_F(TrackCircuitTest, TrafficLightFollowsTheClock)
{
    std::vector<cNode*> line = Line(Base, Base, 2);
    cSignal* light = SignalAt(line[0], false);
    light->SetTrafficLight(true, 2);
    struct Case
    {
        int second;
        bool on;
        bool caution;
        bool caution2;
    };
    // Read in order of time, the light shows Caution2 at second 30, clear at 40, Caution at 43 and
    // danger at 45. The cases jump back and forth so that the result can depend only on the clock
    // and not on the previous aspect.
    for (const Case& c : {Case{43, false, true, false}, Case{40, false, false, false},
                          Case{45, true, false, false}, Case{30, false, false, true}})
    {
        SCOPED_TRACE(c.second);
        // The clock goes back to nine o'clock each time, because AdvanceClock adds to the present
        // time; without this the seconds of earlier cases would pile up.
        Document().SetClock(9, 0, false);
        Document().AdvanceClock(c.second);
        light->RunPeriodicUpdate(1);
        EXPECT_EQ(light->IsOn(), c.on);
        EXPECT_EQ(light->IsCaution(), c.caution);
        EXPECT_EQ(light->IsCaution2(), c.caution2);
    }
}

TEST_F(TrackCircuitTest, PermissiveCountdownPutsTheSignalOnWhenItRunsOut)
{
    // Both cases use up the same 10 seconds, once in ten updates of one second and once in a
    // single update of ten. The countdown must go by the seconds passed and not by the number of
    // calls.
    struct Case
    {
        int secondsPerStep;
        int updates;
    };
    for (const Case& c : {Case{1, 10}, Case{10, 1}})
    {
        SCOPED_TRACE(c.secondsPerStep);
        std::vector<cNode*> line = Line(Base + 100.0f * c.secondsPerStep, Base, 5);
        cSignal* signal = SignalAt(line[0], true);
        SignalAt(line[4], true);
        ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
        signal->ClearOn();
        signal->SetPermissiveBit(true);
        signal->SetPassCountdown(10);
        // Stops one update short. In the first case nine seconds are gone and one is left; in the
        // second the loop does not run at all and the full ten are left.
        for (int i = 0; i < c.updates - 1; ++i)
            signal->RunPeriodicUpdate(c.secondsPerStep);
        EXPECT_FALSE(signal->IsOn());
        signal->RunPeriodicUpdate(c.secondsPerStep);
        EXPECT_EQ(signal->GetPassCountdown(), 0);
        EXPECT_TRUE(signal->IsOn());
        // Running out does more than change the aspect: the route is cancelled with it.
        EXPECT_TRUE(signal->GetRoutePoints().empty());
    }
}

TEST_F(RouteSettingTest, ScriptsBlockWorkingAndTheBlockAheadDecideWhereARouteMayEnd)
{
    struct Case
    {
        const char* name;
        const char* script;
        bool leverFrame;
        bool blockIntermediate;
        bool trainInBlock;
        int answer;
        const char* text;
    };
    // The two scripts are asked at different signals: the one where the route would end decides
    // about routing to it, the one where it starts decides about clearing.
    const char* refuse = "OnSignalCanRouteTo()\n{\nreturn 0;\n}\n";
    const char* refuseClear = "OnSignalCanClear()\n{\nreturn 0;\n}\n";
    const Case cases[] = {
        {"free", nullptr, false, false, false, 1, "Set OK"},
        {"next signal's script refuses", refuse, false, false, false, 0, "Panel script route blocked"},
        {"own script refuses to clear", refuseClear, false, false, false, 0, "Panel script can't clear"},
        {"block not offered", nullptr, true, false, false, 0, "Lock through, no set"},
        {"block ahead free", nullptr, false, true, false, 1, "Set OK"},
        {"train in the block ahead", nullptr, false, true, true, 0, "Panel script route blocked"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<cNode*> line = Line(Base + 100.0f * static_cast<float>(&c - cases), Base, 9);
        cSignal* signal = SignalAt(line[0], true);
        cSignal* next = SignalAt(line[3], true);
        SignalAt(line[7], true);
        if (c.script != nullptr)
        {
            // The script's text tells who carries it. Only the clearing script contains "Clear",
            // and that one belongs to the signal that sets the route; the other goes to the next
            // signal.
            cSignal* scripted = std::string(c.script).find("Clear") != std::string::npos ? signal : next;
            scripted->SetOwnScript(c.script);
            scripted->ApplyType();
        }
        // The frame is given to the signal at the end of the route, and no block has been offered
        // there, so the route is refused.
        if (c.leverFrame)
            next->SetLeverFrame(new cLeverFrame(&Document(), line[3]->GetX(), line[3]->GetY()));
        // UnpackFlags replaces the whole set, so the present flags are packed first and the new
        // one is added to them.
        if (c.blockIntermediate)
            next->UnpackFlags(next->PackFlags() | cSignal::BlockIntermediateFlag);
        if (c.trainInBlock)
        {
            // Nodes 5 and 6 lie beyond the next signal at node 3, so the route's own links are
            // free. Only a look into the block ahead, up to node 7, can find this train.
            CTrain* train = PutTrainOn(Between(line[5], line[6]), false);
            train->SetStartPlacement(line[5]->GetX(), line[5]->GetY() + 10.0f, 0, 0, 10.0f);
        }

        EXPECT_EQ(signal->SetRoute("Down", nullptr, 0), c.answer);
        EXPECT_EQ(RouteResultText(), c.text);
        // A refusal must leave the links free whichever check it came from, so the reservation has
        // to agree with the answer in each case.
        EXPECT_EQ(Between(line[1], line[2])->IsReserved(true), c.answer == 1);
    }
}

class SignalPassingTest : public RouteSettingTest
{
protected:
    // A train whose head stands `distance` along the link at the node.
    CTrain* TrainAt(const cNode* node, float distance)
    {
        // The document takes over the train, and the plain pointer returned stays good while the
        // train is in the document.
        CTrain* train = Document().AddTrain(TrainFor("Down"));
        train->SetStartPlacement(node->GetX(), node->GetY(), 0, 0, distance);
        train->SetRunning();
        // A speed above zero is needed for the tests to see whether a signal halted the train.
        train->SetSpeed(10.0f);
        return train;
    }
};

TEST_F(SignalPassingTest, TrainAtTheSignalIsHeldAtDangerOrToldWhereToStop)
{
    // A signal can note the train without stopping it: passed says that the train now has it as
    // its wait signal, halted that its speed became 0, and brakesForNext that the next signal
    // became its target.
    struct Case
    {
        const char* name;
        int upDown;
        float distance;
        bool clear;
        bool caution;
        bool passed;
        bool halted;
        bool brakesForNext;
    };
    // With the signal at danger only a train that has reached it is halted; one 120 m along the
    // link is noted but keeps its speed. A train running the other way is not noted at all.
    const Case cases[] = {
        {"on", 0, 0.0f, false, false, true, true, false},
        {"facing the other way", 1, 0.0f, false, false, false, false, false},
        {"not there yet", 0, 120.0f, false, false, true, false, false},
        {"clear", 0, 0.0f, true, false, true, false, false},
        {"caution", 0, 0.0f, true, true, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<cNode*> line = Line(Base + 100.0f * static_cast<float>(&c - cases), Base, 7);
        cSignal* signal = SignalAt(line[1], false);
        SignalAt(line[5], false);
        // The next signal's position is given by hand, as no track circuit update runs here to
        // find it.
        signal->SetNextSignalPosition(line[5]->GetX(), line[5]->GetY());
        signal->SetOn(!c.clear);
        signal->SetCaution(c.caution);
        CTrain* train = TrainAt(line[1], c.distance);

        EXPECT_EQ(signal->OnTrain(train, 1, c.upDown, nullptr), 0);
        EXPECT_EQ(train->GetWaitSignal() == signal, c.passed);
        EXPECT_EQ(train->GetSpeed() == 0.0f, c.halted);
        float x = 0.0f;
        float y = 0.0f;
        train->GetStoppedSignalPos(x, y);
        if (c.halted)
        {
            EXPECT_EQ(y, line[1]->GetY());
        }
        else if (c.clear)
        {
            EXPECT_EQ(y, line[5]->GetY()) << "the train next stands at the next signal";
        }
        // A clear signal alone sets no target. With Caution the next signal may be at danger, so
        // the train is given that signal as the point to stop at.
        EXPECT_EQ(train->IsSignalStopPoint(), c.brakesForNext);
        if (c.brakesForNext)
        {
            train->GetTargetPoint(x, y);
            EXPECT_EQ(y, line[5]->GetY());
        }
    }
}

TEST_F(SignalPassingTest, PassingASignalEndsAnotherSignalsPermissionAndTheWaitingText)
{
    std::vector<cNode*> line = Line(Base, Base, 7);
    cSignal* first = SignalAt(line[1], false);
    cSignal* second = SignalAt(line[4], false);
    first->ClearOn();
    CTrain* train = TrainAt(line[1], 0.0f);
    train->SetStatusText("Route Occupied");

    // The signal the train may pass keeps the permission.
    train->PassSignalAtDanger(first);
    first->OnTrain(train, 1, 0, nullptr);
    EXPECT_EQ(train->GetAuthorisedSignal(), first);
    EXPECT_EQ(train->GetStatusText(), "Route Occupied");

    // The permission now names the second signal while the train passes the first. It therefore
    // lapses: the signal, the flag and the waiting text all go together.
    train->PassSignalAtDanger(second);
    first->OnTrain(train, 1, 0, nullptr);
    EXPECT_EQ(train->GetAuthorisedSignal(), nullptr);
    EXPECT_EQ(train->GetStatusText(), "");
    EXPECT_EQ(train->GetFlags() & CTrain::PassAtDanger, 0);
}

// A driver in the cab stopped at danger is wanted back at the controls: a
// run ahead ends. A train the layout drives is only held there.
TEST_F(SignalPassingTest, ADriverStoppedAtDangerEndsARunAhead)
{
    struct Case
    {
        const char* name;
        bool cab;
        bool clear;
        bool runEnds;
    };
    const Case cases[] = {
        {"driven at danger", true, false, true},
        {"driven past a clear signal", true, true, false},
        {"not driven, at danger", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<cNode*> line = Line(Base + 100.0f * static_cast<float>(&c - cases), Base, 3);
        cSignal* signal = SignalAt(line[1], false);
        signal->SetOn(!c.clear);
        CTrain* train = TrainAt(line[1], 0.0f);
        // An open cab is what makes the train a driven one; the other trains are run by the
        // layout.
        train->SetCabDialog(c.cab ? OpenCab() : nullptr);
        RecordingView view;
        view.SetFastForwarding(true);

        // Asked again while it stands there, the signal holds the train and
        // tells no one.
        EXPECT_EQ(signal->OnTrain(train, 0, 0, &view), c.cab && !c.clear ? 1 : 0);
        EXPECT_TRUE(view.IsFastForwarding());
        EXPECT_EQ(signal->OnTrain(train, 1, 0, &view), c.cab && !c.clear ? 1 : 0);
        // The second argument is 1 on this call and was 0 on the one before. Both hold the driven
        // train, but only this one ends the run ahead, which is why the silent call had to come
        // first.
        EXPECT_EQ(view.IsFastForwarding(), !c.runEnds);
        // The train stays in the document after this case, so the cab is taken from it before the
        // next one starts.
        train->SetCabDialog(nullptr);
    }
}

TEST_F(SignalPassingTest, ARefusedRouteTellsTheTrainWhyUntilItPassesASignal)
{
    // A train stands in the section ahead; the line beyond ends before any
    // signal.
    std::vector<cNode*> line = Line(Base, Base, 5);
    cSignal* signal = SignalAt(line[0], true);
    cSignal* shortOfIt = SignalAt(line[4], false);
    shortOfIt->ClearOn();
    PutTrainOn(Between(line[2], line[3]), false);
    CTrain* train = TrainAt(line[0], 0.0f);
    // The train that asks is passed along, so the reason for the refusal reaches its status text.
    // With a null train, as in most route tests, only RouteResultText would tell.
    ASSERT_EQ(signal->SetRoute("Down", train, 0), 0);
    EXPECT_EQ(train->GetStatusText(), "Route Occupied");

    shortOfIt->OnTrain(train, 1, 0, nullptr);
    EXPECT_EQ(train->GetStatusText(), "");
}

TEST_F(RouteSettingTest, AShuntRouteOntoAStabledTrainIsTheLayoutScriptsToAllow)
{
    struct Case
    {
        const char* name;
        const char* script;
        int answer;
        const char* text;
    };
    // Only an explicit 0 from OnCanShunt forbids the move. No script at all, or one without that
    // function, counts as consent.
    const Case cases[] = {
        {"no layout script", nullptr, 1, "Set OK"},
        {"script without a say", "F()\n{\n}\n", 1, "Set OK"},
        {"script allows", "OnCanShunt()\n{\nreturn 1;\n}\n", 1, "Set OK"},
        {"script forbids", "OnCanShunt()\n{\nreturn 0;\n}\n", 0, "Shunt: not stabled"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<cScript> script;
        if (c.script != nullptr)
        {
            script = std::make_unique<cScript>("Document");
            script->Load(c.script);
        }
        // The script belongs to the document and would outlast its case. The first case passes an
        // empty pointer, which leaves the layout without one.
        Document().SetDocumentScript(std::move(script));
        std::vector<cNode*> line = Line(Base + 100.0f * static_cast<float>(&c - cases), Base, 4);
        cSignal* signal = SignalAt(line[0], true);
        signal->UnpackFlags(cSignal::ShuntSignalFlag | cSignal::StopFlag);
        std::unique_ptr<cFeature> shunt = CreateFeatureForTag("shunt", &Document()).feature;
        shunt->SetPosition(line[0]->GetX(), line[0]->GetY());
        // The shunt feature has to face the same way as the signal and stand on its node for the
        // route to start there as a shunt.
        shunt->SetUpDn(0);
        line[0]->AddFeature(shunt.release());
        // The stabled train occupies the second link of the route. For an ordinary route this
        // would be a refusal, as "Route Occupied" shows in another test.
        PutTrainOn(Between(line[1], line[2]), false);
        auto train = TrainFor("Down");

        EXPECT_EQ(signal->SetRoute("Down", train.get(), 0), c.answer);
        EXPECT_EQ(RouteResultText(), c.text);
        EXPECT_EQ(signal->IsShunt(), c.answer == 1);
        EXPECT_EQ(Between(line[0], line[1])->IsReserved(true), c.answer == 1);
    }
}

TEST_F(SignalPassingTest, InGhostTrainModeSignalsLetTheFollowedTrainPassUnseen)
{
    RecordingView view;
    Document().AddView(&view);
    view.SetGhostTrainMode(true);
    std::vector<cNode*> line = Line(Base, Base, 8);
    cSignal* signal = SignalAt(line[1], true);
    SignalAt(line[6], true);
    CTrain* followed = TrainAt(line[1], 0.0f);
    followed->MarkFollowedFlag(true);
    // The text is shared by all signals and RouteResultText gives a reference to it. A value put
    // in beforehand shows that the call left without writing any result.
    RouteResultText() = "before";

    EXPECT_EQ(signal->SetRoute("Down", followed, 0), 0);
    EXPECT_EQ(RouteResultText(), "before");
    EXPECT_FALSE(Between(line[2], line[3])->IsReserved(true));
    EXPECT_EQ(signal->OnTrain(followed, 1, 0, nullptr), 0);
    // The signal is at danger, so an ordinary train would be halted and given it as its wait
    // signal. The followed train gets neither.
    EXPECT_NE(followed->GetWaitSignal(), signal);
    EXPECT_EQ(followed->GetSpeed(), 10.0f) << "not held at the signal at danger";

    // Any other train is seen as ever.
    followed->MarkFollowedFlag(false);
    EXPECT_EQ(signal->SetRoute("Down", followed, 0), 1);
    // The view is a local object, so the document must let go of it before the test ends and the
    // view is destroyed.
    Document().RemoveView(&view);
}

TEST_F(SignalPassingTest, ClearedSemaphoreKeepsItsArmOffWhileTheTrainPasses)
{
    std::vector<cNode*> line = Line(Base, Base, 5);
    cSignal* signal = SignalAt(line[1], false);
    signal->UnpackFlags(cSignal::SemaphoreFlag | cSignal::StopFlag);
    signal->ClearOn();
    CTrain* train = TrainAt(line[1], 0.0f);

    signal->OnTrain(train, 1, 0, nullptr);
    // Passing starts the same countdown that periodic updates run down by their seconds, so the
    // arm has three seconds before it goes back.
    EXPECT_EQ(signal->GetPassCountdown(), 3);
}

TEST_F(SignalPassingTest, SectionTargetsTakeTheLimitsUpToTheNextSignal)
{
    std::vector<cNode*> line = Line(Base, Base, 8);
    cSignal* signal = SignalAt(line[0], false);
    SignalAt(line[4], false);
    Between(line[0], line[1])->SetLimit(30.0f);
    Between(line[2], line[3])->SetLimit(20.0f);
    // The link leaving the next signal gives the last target; those beyond
    // belong to the next section.
    Between(line[4], line[5])->SetLimit(50.0f);
    Between(line[5], line[6])->SetLimit(10.0f);
    CTrain* train = TrainAt(line[0], 0.0f);

    signal->AddSectionTargets("Down", train);
    std::vector<std::pair<float, float>> targets;
    for (int slot = 1; slot < CTrain::SpeedTargetCount; ++slot)
    {
        const CTrain::SpeedTarget& target = train->GetSpeedTarget(slot);
        // A negative speed marks a slot without a target. Zero has to be kept, since it is the
        // speed of a stop.
        if (target.speed >= 0.0f)
            targets.emplace_back(target.y, target.speed);
    }
    // Each target lies at the node where the limited link begins: 30, 20 and 50 miles per hour
    // become 13.41, 8.94 and 22.35 metres per second. Links without a limit add none.
    const std::vector<std::pair<float, float>> expected = {{line[0]->GetY(), 30.0f * 0.44704f},
                                                           {line[2]->GetY(), 20.0f * 0.44704f},
                                                           {line[4]->GetY(), 50.0f * 0.44704f}};
    ASSERT_EQ(targets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(targets[i].first, expected[i].first) << i;
        EXPECT_NEAR(targets[i].second, expected[i].second, 1e-3f) << i;
    }
}

// A train asking a clear signal for its route learns the section's speeds
// and the stop just beyond the signal while it is still coming up to it, so
// that it brakes for them in time; a signal at danger gives nothing yet.
TEST_F(SignalPassingTest, AClearSignalAskedForARouteGivesTheSectionsTargetsAtOnce)
{
    for (const bool clear : {true, false})
    {
        SCOPED_TRACE(clear ? "clear" : "at danger");
        std::vector<cNode*> line = Line(Base + (clear ? 0.0f : 100.0f), Base, 8);
        // Worked by its track circuit: no route walk of its own tells the
        // train anything.
        cSignal* signal = SignalAt(line[2], false);
        SignalAt(line[6], false);
        signal->SetNextSignalPosition(line[6]->GetX(), line[6]->GetY());
        // This limit begins at node 4, one node after the stop, so the order of the two targets
        // can be checked as well.
        Between(line[4], line[5])->SetLimit(20.0f);
        cFeature* stop = CreateFeatureForTag("stop", &Document()).feature.release();
        stop->SetPosition(line[3]->GetX(), line[3]->GetY());
        stop->SetUpDn(0);
        line[3]->AddFeature(stop);
        CTrain* train = TrainAt(line[0], 10.0f);
        // The aspect is set last, directly before the request, so it is the only thing in which
        // the two turns differ apart from their place.
        signal->SetOn(!clear);

        signal->RequestRoute("Down", train, 2);

        std::vector<std::pair<float, float>> targets;
        for (int slot = 1; slot < CTrain::SpeedTargetCount; ++slot)
        {
            const CTrain::SpeedTarget& target = train->GetSpeedTarget(slot);
            if (target.speed >= 0.0f)
                targets.emplace_back(target.y, target.speed);
        }
        std::vector<std::pair<float, float>> expected;
        // The stop comes as a target with speed 0 at node 3, followed by the limit of 20 miles per
        // hour at node 4. At danger the expected list stays empty.
        if (clear)
            expected = {{line[3]->GetY(), 0.0f}, {line[4]->GetY(), 20.0f * 0.44704f}};
        ASSERT_EQ(targets.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(targets[i].first, expected[i].first) << i;
            EXPECT_NEAR(targets[i].second, expected[i].second, 1e-3f) << i;
        }
    }
}

// Passing a clear signal whose next signal is clear too, the train learns
// of a stop laid just beyond that next signal, and brakes for it in time.
TEST_F(SignalPassingTest, PassingAClearSignalTellsTheTrainOfAStopJustBeyondTheNext)
{
    for (const bool nextClear : {true, false})
    {
        SCOPED_TRACE(nextClear ? "next clear" : "next at danger");
        std::vector<cNode*> line = Line(Base + (nextClear ? 0.0f : 100.0f), Base, 9);
        cSignal* signal = SignalAt(line[1], false);
        cSignal* next = SignalAt(line[4], false);
        SignalAt(line[7], false);
        // Both signals are told by hand what lies ahead of them. The train's signal needs the
        // first link of this chain to find the next one and read whether it is clear.
        signal->SetNextSignalPosition(line[4]->GetX(), line[4]->GetY());
        next->SetNextSignalPosition(line[7]->GetX(), line[7]->GetY());
        signal->SetOn(false);
        next->SetOn(!nextClear);
        cFeature* stop = CreateFeatureForTag("stop", &Document()).feature.release();
        stop->SetPosition(line[5]->GetX(), line[5]->GetY());
        stop->SetUpDn(0);
        line[5]->AddFeature(stop);
        CTrain* train = TrainAt(line[1], 0.0f);

        EXPECT_EQ(signal->OnTrain(train, 1, 0, nullptr), 0);

        bool toldOfStop = false;
        for (int slot = 1; slot < CTrain::SpeedTargetCount; ++slot)
        {
            const CTrain::SpeedTarget& target = train->GetSpeedTarget(slot);
            // A stop is known by a speed of exactly 0 together with the place, node 5. Other
            // targets may be present and do not matter here.
            toldOfStop = toldOfStop || (target.speed == 0.0f && target.y == line[5]->GetY());
        }
        EXPECT_EQ(toldOfStop, nextClear);
    }
}

TEST_F(TrackCircuitTest, SemaphoreDistantShowsCautionUntilTheSectionAheadIsOff)
{
    std::vector<cNode*> line = Line(Base, Base, 10);
    cSignal* distant = SignalAt(line[0], false);
    distant->UnpackFlags(cSignal::SemaphoreFlag | cSignal::DistantFlag);
    cSignal* home = SignalAt(line[3], true);
    home->UnpackFlags(cSignal::SemaphoreFlag | cSignal::StopFlag);
    cSignal* starter = SignalAt(line[6], true);
    starter->UnpackFlags(cSignal::SemaphoreFlag | cSignal::StopFlag);
    // The chain of next positions is laid by hand from node 0 to 3, to 6 and to 9, and
    // UpdateDistantArm follows it. No signal stands at node 9.
    distant->SetNextSignalPosition(line[3]->GetX(), line[3]->GetY());
    home->SetNextSignalPosition(line[6]->GetX(), line[6]->GetY());
    starter->SetNextSignalPosition(line[9]->GetX(), line[9]->GetY());

    struct Case
    {
        bool homeOn;
        bool homeSection;
        bool starterOn;
        bool caution;
    };
    // The distant shows Caution if the home is on, and also if the home is off but the starter
    // behind it is on. When the home ends the section, the starter no longer counts, so the last
    // case is clear with the starter on.
    for (const Case& c : {Case{true, false, false, true}, Case{false, false, true, true},
                          Case{false, false, false, false}, Case{false, true, true, false}})
    {
        SCOPED_TRACE(testing::Message() << c.homeOn << c.homeSection << c.starterOn);
        home->SetOn(c.homeOn);
        // The flags are written afresh for each case, so nothing from the case before stays in
        // them; the section mark is then set on top.
        home->UnpackFlags(cSignal::SemaphoreFlag | cSignal::StopFlag);
        if (c.homeSection)
            home->SetSection(true);
        else
            home->SetSection(false);
        starter->SetOn(c.starterOn);
        // The starter ends the section in each case, so the distant's look ahead stops there at
        // the latest and does not go on to the empty node 9.
        starter->SetSection(true);
        distant->UpdateDistantArm();
        EXPECT_FALSE(distant->IsOn()) << "a distant arm has no danger";
        EXPECT_EQ(distant->IsCaution(), c.caution);
    }
}

// A line north with controlled signals at its nodes 1 and 6, and a road
// east across its link between nodes 3 and 4 with an interlocked level
// crossing on the road's west node.
class CrossingRouteTest : public RouteSettingTest
{
protected:
    void SetUp() override
    {
        line_ = Line(Base, Base, 8);
        constexpr double East = std::numbers::pi / 2.0;
        // The road runs 20 m to either side of the line at a height of 175 m, which is between
        // nodes 3 and 4, so it lies within the route from node 1 to node 6.
        cNode* west = AddNode(Base - 20.0f, Base + 175.0f, East);
        cNode* east = AddNode(Base + 20.0f, Base + 175.0f, East);
        road_ = Lay(west, east);
        // The order is fixed by what each step needs: the road can find the link it crosses only
        // once both are laid, and the crossing connects only after it stands on its node.
        road_->FindCrossingLinks(&Document());
        crossing_ = new cLevelCrossing(&Document(), west->GetX(), west->GetY());
        west->AddFeature(crossing_);
        crossing_->Connect();
        signal_ = SignalAt(line_[1], true);
        SignalAt(line_[6], true);
    }

    // Whole seconds of 25 frames until the condition holds; -1 when it does
    // not within a minute.
    template <typename Condition> int SecondsUntil(Condition holds)
    {
        for (int second = 1; second <= 60; ++second)
        {
            // 25 frames of 0.04 s make up the one second that a periodic update stands for. The
            // condition is tested only after both, so the answer is in whole seconds and at least
            // 1.
            for (int frame = 0; frame < 25; ++frame)
                crossing_->Tick(nullptr, 0.04f);
            crossing_->PeriodicUpdate(nullptr);
            if (holds())
                return second;
        }
        return -1;
    }

    std::vector<cNode*> line_;
    cLink* road_ = nullptr;
    cLevelCrossing* crossing_ = nullptr;
    cSignal* signal_ = nullptr;
};

TEST_F(CrossingRouteTest, ARouteOverAnOpenCrossingClosesItAndIsSetOnceTheBarriersAreDown)
{
    // Comparing with 0 catches the -1 of a crossing that did not open within the minute. The test
    // needs it fully open first, or the route would find nothing to close.
    ASSERT_GT(SecondsUntil([this] { return crossing_->GetGateAngle() == cLevelCrossing::BarrierUp; }), 0);
    ASSERT_TRUE(road_->IsReserved(true)) << "the open crossing holds its road";

    EXPECT_EQ(signal_->SetRoute("Down", nullptr, 0), 0);
    EXPECT_EQ(RouteResultText(), "Crossing");
    // The refused request still has an effect: it asks the crossing to close. The route itself
    // keeps nothing and has to be asked for again later.
    EXPECT_EQ(crossing_->GetCloseRequest(), 1);
    EXPECT_TRUE(signal_->GetRoutePoints().empty());
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(Between(line_[i], line_[i + 1])->IsReserved(true)) << i;

    // The crossing gives up its hold on the road only when the barriers are down, so waiting for
    // the free road is also waiting for them. The route can be set from then on.
    ASSERT_GT(SecondsUntil([this] { return !road_->IsReserved(true); }), 0);
    EXPECT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierDown);
    EXPECT_EQ(signal_->SetRoute("Down", nullptr, 0), 1);
    EXPECT_EQ(RouteResultText(), "Set OK");
    // Here -1 is the result wanted: the whole minute passes without the road opening, because the
    // route now holds the line over it.
    EXPECT_EQ(SecondsUntil([this] { return crossing_->IsRoadOpen(); }), -1)
        << "the route keeps the road shut";
    EXPECT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierDown);
}

TEST_F(RouteSettingTest, ARouteEndsAtATableThatCanTakeTheTrainAndABusyTableRefusesIt)
{
    struct Case
    {
        const char* kind;
        const char* refusal;
    };
    const Case cases[] = {{"turntable", "Occupied turntable"}, {"roundhouse", "Occupied (rh) turntable"}};
    // Declared outside the loop so that a train standing on a table lives until both cases are
    // over.
    std::vector<std::unique_ptr<CTrain>> trains;
    float x = Base;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::vector<cNode*> line = Line(x, Base, 6);
        x += 1000.0f;
        cSignal* signal = SignalAt(line[1], true);
        std::unique_ptr<cFeature> made = CreateFeatureForTag(c.kind, &Document()).feature;
        ASSERT_NE(made, nullptr);
        cFeature* table = made.release();
        table->SetPosition(line[4]->GetX(), line[4]->GetY());
        line[4]->AddFeature(table);

        ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
        EXPECT_EQ(RouteResultText(), "Set OK");
        ASSERT_EQ(signal->GetRoutePoints().size(), 3u) << "the route ends at the table";
        EXPECT_EQ(signal->GetRoutePoints().back()[1], line[4]->GetY());
        float nextX = -1.0f;
        float nextY = -1.0f;
        // The variables start at -1, so the zeros come from the call: a route that ends at a table
        // has no next signal.
        signal->GetNextSignalPosition(nextX, nextY);
        EXPECT_EQ(nextX, 0.0f);
        EXPECT_EQ(nextY, 0.0f);
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE(Between(line[i], line[i + 1])->IsReservedBy(line[1]->GetX(), line[1]->GetY())) << i;
        // The first route is given back before the second request, so that only the train on the
        // table can be the reason for refusing it.
        signal->CancelRoute();

        trains.push_back(TrainFor("Down"));
        // The answer 1 says that the table has taken the train, which makes it busy for the
        // request that follows.
        ASSERT_EQ(table->OnTrain(trains.back().get(), 1, 1, nullptr), 1);
        EXPECT_EQ(signal->SetRoute("Down", nullptr, 0), 0);
        EXPECT_EQ(RouteResultText(), c.refusal);
        EXPECT_TRUE(signal->GetRoutePoints().empty());
        for (int i = 1; i < 4; ++i)
            EXPECT_FALSE(Between(line[i], line[i + 1])->IsReserved(true)) << i;
    }
}

TEST_F(RouteSettingTest, ATrainWhoseRouteEndsAtATurntableKeepsItAsThePlaceToResumeFrom)
{
    // Far out on a large layout the place is kept as well as near the origin.
    for (const float at : {Base, 40000.0f, 65536.0f})
    {
        // Floats grow coarser with distance: near 40000 they are 1/256 apart and from 65536 on
        // 1/128. A place that was packed or compared too finely would be lost there first.
        SCOPED_TRACE(at);
        std::vector<cNode*> line = Line(at, at, 6);
        cSignal* signal = SignalAt(line[1], true);
        std::unique_ptr<cFeature> made = CreateFeatureForTag("turntable", &Document()).feature;
        ASSERT_NE(made, nullptr);
        cFeature* table = made.release();
        table->SetPosition(line[4]->GetX(), line[4]->GetY());
        line[4]->AddFeature(table);
        auto train = TrainFor("Down");
        ASSERT_FALSE(train->HasRouteTarget());
        // Left by a combiner on the way here; the signal's route replaces it.
        train->SetPendingLabel("Joined");

        // The train has to be passed to SetRoute for this, because the place is kept in the train
        // and not in the signal.
        ASSERT_EQ(signal->SetRoute("Down", train.get(), 0), 1);
        EXPECT_TRUE(train->HasRouteTarget());
        EXPECT_EQ(train->GetPendingLabel(), "");

        train->Resume();
        EXPECT_FALSE(train->HasRouteTarget()) << "Run resumes the train and forgets the place";
    }
}

// Features that rename the train on its way, set where a walk toward end 0
// meets them.
struct Renaming
{
    int node;
    const char* kind;
    // The change lines of a route change; an increment adds one.
    const char* lines = "";
    // The walks in these tests go toward end 0, so a feature with 0 is met from its own side and
    // one with 1 faces the other way and is ignored.
    int updn = 0;
    bool timedAwayFromTheClock = false;
};

cFeature* PlaceRenaming(cTrackDoc& document, cNode* node, const Renaming& renaming)
{
    cFeature* feature = nullptr;
    if (std::string(renaming.kind) == "routechange")
    {
        auto* change = new cRouteChange(&document);
        change->SetRouteList(renaming.lines);
        // The window runs from 22:00 over midnight to 2:00, and the test sets the clock to 12:00,
        // well outside it.
        if (renaming.timedAwayFromTheClock)
            change->SetTimeWindow(true, 22, 0, 2, 0);
        feature = change;
    }
    else
    {
        feature = new cIncrement(&document);
    }
    feature->SetUpDn(renaming.updn);
    feature->SetPosition(node->GetX(), node->GetY());
    node->AddFeature(feature);
    return feature;
}

void PlaceBoard(cTrackDoc& document, cNode* node, const char* routes)
{
    cFeature* board = CreateFeatureForTag("dos", &document).feature.release();
    board->SetUpDn(0);
    // With this setting the board ends a walk only for a route on its list; a train with another
    // name goes on past it. The tests use this to see which name the walk carries.
    board->SetOnly(1);
    board->SetRouteList(routes);
    board->SetPosition(node->GetX(), node->GetY());
    node->AddFeature(board);
}

TEST_F(RouteSettingTest, TheWalkGoesOnWithTheRouteThatRenamingFeaturesGiveTheTrain)
{
    // The signal stands at node 1, the renaming features at nodes 3 and 4, a
    // board for the route asked at node 5 and one for the renamed route at
    // node 6; without boards the route runs to the next signal at node 8.
    struct Case
    {
        // The end node shows the name the walk had on reaching the boards: 5 if it was still the
        // route asked for, 6 if it had been renamed by then.
        const char* name;
        std::vector<Renaming> features;
        const char* routeIn;
        const char* boardAfter;
        const char* carried;
        int endNode;
    };
    // With two route changes, up becomes branch at node 3, and at node 4 only branch>yard fits;
    // up>main no longer applies. In the last case up becomes Up7 and the increment makes it Up8,
    // so each feature works on the name left by the one before.
    const Case cases[] = {
        {"nothing renames", {}, "up", "branch", "up", 5},
        {"route change", {{3, "routechange", "up>branch"}}, "up", "branch", "branch", 6},
        {"route change for another route", {{3, "routechange", "down>branch"}}, "up", "branch", "up", 5},
        {"route change facing the other way", {{3, "routechange", "up>branch", 1}}, "up", "branch", "up", 5},
        {"time window excludes the clock",
         {{3, "routechange", "up>branch", 0, true}},
         "up",
         "branch",
         "up",
         5},
        {"increment", {{3, "increment"}}, "Up12", "Up13", "Up13", 6},
        {"two route changes in the order met",
         {{3, "routechange", "up>branch"}, {4, "routechange", "branch>yard\nup>main"}},
         "up",
         "yard",
         "yard",
         6},
        {"route change then increment",
         {{3, "routechange", "up>Up7"}, {4, "increment"}},
         "up",
         "Up8",
         "Up8",
         6},
    };
    Document().SetClock(12, 0, false);
    float x = Base;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<cNode*> boarded = Line(x, Base, 9);
        std::vector<cNode*> open = Line(x + 500.0f, Base, 10);
        x += 1000.0f;
        for (const Renaming& renaming : c.features)
        {
            PlaceRenaming(Document(), boarded[renaming.node], renaming);
            PlaceRenaming(Document(), open[renaming.node], renaming);
        }
        PlaceBoard(Document(), boarded[5], c.routeIn);
        PlaceBoard(Document(), boarded[6], c.boardAfter);

        cSignal* signal = SignalAt(boarded[1], true);
        ASSERT_EQ(signal->SetRoute(c.routeIn, nullptr, 0), 1);
        EXPECT_EQ(RouteResultText(), "Set OK");
        ASSERT_FALSE(signal->GetRoutePoints().empty());
        EXPECT_EQ(signal->GetRoutePoints().back()[1], boarded[c.endNode]->GetY());
        // The renaming belongs to the walk alone. If the signal took over the new name, the
        // train's next request for its old route would look like a different one.
        EXPECT_EQ(signal->GetRouteName(), c.routeIn) << "the signal keeps the route it was asked for";

        // The signal ahead is asked for the renamed route: a train asks each
        // tick, and once the signal has cleared over the route it set, the
        // request goes on to the signal ahead.
        cSignal* fromSignal = SignalAt(open[1], true);
        cSignal* next = SignalAt(open[8], true);
        // The signal at node 8 needs a place for its own route to end, which is this one at node
        // 9; otherwise the request passed on to it would be refused.
        SignalAt(open[9], true);
        fromSignal->RequestRoute(c.routeIn, nullptr, 2);
        fromSignal->ClearOn();
        fromSignal->RequestRoute(c.routeIn, nullptr, 2);
        EXPECT_EQ(fromSignal->GetRouteName(), c.routeIn);
        EXPECT_EQ(next->GetRouteName(), c.carried);
    }
}

TEST_F(RouteSettingTest, BackingOutOfADeadEndForgetsTheRenamingMetOnIt)
{
    Junction junction = LayJunction(0);
    junction.points->GetConnection(1, 0)->conditions[cNodeConnection::FreeRoute] = "Down";
    // The straight road renames the train and ends; the diverging road's
    // board takes the route as it was asked.
    PlaceRenaming(Document(), junction.straight, {0, "routechange", "Down>Branch"});
    // The board lists only the original name, so the walk can end here only if it has dropped
    // "Branch" along with the dead road. Had the new name stayed, the board would have let the
    // walk run past.
    PlaceBoard(Document(), junction.diverging, "Down");
    cSignal* signal = SignalAt(junction.toe, true);
    auto train = TrainFor("Down");

    ASSERT_EQ(signal->SetRoute("Down", train.get(), 0), 1);
    EXPECT_EQ(RouteResultText(), "Set OK");
    ASSERT_FALSE(signal->GetRoutePoints().empty());
    EXPECT_EQ(signal->GetRoutePoints().back()[0], junction.diverging->GetX());
    EXPECT_FALSE(junction.straightLink->IsReserved(true));
}

} // namespace
