/*
 * A small track network with a two-lane road over a railway line drives a level crossing through
 * its whole cycle. Connect finds the road and track links and puts gates on the road nodes; after
 * that the tests advance time with Tick for each frame and PeriodicUpdate for each second, and put
 * trains or reservations on links to make the crossing close and open. Timings are measured in
 * simulated frames, so they do not depend on the clock. Further tests store and reload the road
 * nodes' feature chains, read older record layouts, and edit the crossing through its page.
 */
#include "features/LevelCrossing.h"

#include "app/LayoutGlobals.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/CrossingGate.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <vector>

namespace
{

// A heading in radians; this quarter turn points along growing x, from the west road nodes to the
// east ones.
constexpr double East = std::numbers::pi / 2.0;
constexpr int FramesPerSecond = 25;
constexpr float Frame = 1.0f / FramesPerSecond;

// A line running north with a node every 100 m; a two-lane road runs east
// across its link between 1000 m and 1100 m, at 1050 m. The crossing stands
// on the west node of the first lane.
class LevelCrossingTest : public TrackNetworkFixture
{
protected:
    void SetUp() override
    {
        // Node 10 is at Base + 1000 and node 11 at Base + 1100, so the link between them is the
        // one the road crosses at 1050. The second lane lies 4 m further south, still within that
        // link.
        line_ = Line(Base, Base, 16, 100.0f);
        const float roadY = Base + 1050.0f;
        westA_ = AddNode(Base - 20.0f, roadY, East);
        eastA_ = AddNode(Base + 20.0f, roadY, East);
        westB_ = AddNode(Base - 20.0f, roadY - 4.0f, East);
        eastB_ = AddNode(Base + 20.0f, roadY - 4.0f, East);
        laneA_ = Lay(westA_, eastA_);
        laneB_ = Lay(westB_, eastB_);
        // The search has to wait until both the line and the lanes are laid, because a lane can
        // only find links that already exist.
        laneA_->FindCrossingLinks(&Document());
        laneB_->FindCrossingLinks(&Document());
        crossed_ = line_[10]->LinkToward(line_[11]->GetX(), line_[11]->GetY());
        crossing_ = new cLevelCrossing(&Document(), westA_->GetX(), westA_->GetY());
        westA_->AddFeature(crossing_);
    }

    // A train on the line's link that starts `metresSouth` below the road,
    // counted to its nearer end.
    CTrain* TrainSouthOfRoad(float metresSouth)
    {
        // For 350 the sum is (1050 - 350) / 100 = 7, so the train goes on the link from node 6 to
        // node 7, whose nearer end at 700 m is 350 m from the road. Distances ending in 50 come
        // out exactly; others are cut down to the next node south, so 300 also gives node 7. The
        // distance must not exceed 950, or the index of the south node falls below 0.
        const int far = static_cast<int>((1050.0f - metresSouth) / 100.0f);
        return PutTrainOn(line_[far - 1]->LinkToward(line_[far]->GetX(), line_[far]->GetY()), true);
    }

    void TakeOff(CTrain* train)
    {
        // The search starts afresh after each removal, because a train can occupy more than one
        // link; the loop ends when no link of the line holds it.
        for (cLink* link = nullptr; (link = FindLinkHolding(train)) != nullptr;)
            link->RemoveOccupant(train);
    }

    // Whole seconds of the simulation at 25 frames a second, the once-a-
    // second update after each second's frames. Interlocked, the barriers
    // are up 20 s after the road opens (11 s, then 9 s of rising);
    // automatic, 8 s sooner.
    void RunSeconds(int seconds)
    {
        for (int second = 0; second < seconds; ++second)
        {
            for (int frame = 0; frame < FramesPerSecond; ++frame)
                RunFrame();
            crossing_->PeriodicUpdate(&view_);
        }
    }
    // Runs one frame without the once-a-second update, so the countdowns that PeriodicUpdate
    // drives stand still; frames_ is the clock that SecondsUntil reads.
    void RunFrame()
    {
        crossing_->Tick(&view_, Frame);
        ++frames_;
    }
    // Frames until the condition holds; -1 when it does not within a minute.
    template <typename Condition> float SecondsUntil(Condition holds)
    {
        // The answer is in seconds: 75 frames give 3.0. The condition is tested after each frame,
        // so one that already holds still takes a frame, or 0.04 s. On success the function
        // returns before the PeriodicUpdate of the second it is in.
        const int start = frames_;
        for (int second = 0; second < 60; ++second)
        {
            for (int frame = 0; frame < FramesPerSecond; ++frame)
            {
                RunFrame();
                if (holds())
                    return static_cast<float>(frames_ - start) / FramesPerSecond;
            }
            crossing_->PeriodicUpdate(&view_);
        }
        return -1.0f;
    }

    std::vector<cCrossingGate*> Gates() const
    {
        // The list is gathered anew on each call, in the order west A, east A, west B, east B, so
        // it stays right after the chains have been reloaded and the earlier gates are gone.
        std::vector<cCrossingGate*> gates;
        for (const cNode* node : {westA_, eastA_, westB_, eastB_})
        {
            for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
            {
                if (auto* gate = dynamic_cast<cCrossingGate*>(feature))
                    gates.push_back(gate);
            }
        }
        return gates;
    }

    // The chains of the road nodes as the layout file holds them, one
    // feature record after another.
    std::map<cNode*, std::string> StoreRoadNodes()
    {
        std::map<cNode*, std::string> stored;
        for (cNode* node : RoadNodes())
        {
            platform::Archive archive = platform::Archive::StoreToMemory();
            for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
            {
                // A 1 announces another record and a 0 ends the chain; ReloadRoadNodes reads the
                // same bytes to know when to stop.
                archive << std::uint8_t{1};
                feature->ReadWriteFeature(archive, node, &Document());
            }
            archive << std::uint8_t{0};
            stored[node] = archive.Bytes();
        }
        return stored;
    }
    // Empties the road nodes' chains and reads them again from `stored`;
    // the crossing is the one read.
    void ReloadRoadNodes(const std::map<cNode*, std::string>& stored)
    {
        // All four chains are emptied before the first is read. In a single loop the new crossing
        // would be read in while gates of the old one still stood on the later nodes.
        for (cNode* node : RoadNodes())
        {
            while (cFeature* feature = node->GetFirstFeature())
                node->RemoveFeature(feature, true);
        }
        for (cNode* node : RoadNodes())
        {
            platform::Archive archive = platform::Archive::LoadFromMemory(stored.at(node));
            std::uint8_t another = 0;
            for (archive >> another; another != 0; archive >> another)
            {
                // This object only starts the reading; the feature it reads ends up in the node's
                // chain, which is where the crossing is looked up afterwards.
                cFeature reader;
                reader.ReadWriteFeature(archive, node, &Document());
            }
        }
        // The crossing has to come first in the chain of the west node of lane A. If something
        // else does, the cast gives null, so callers check the pointer before they go on.
        crossing_ = dynamic_cast<cLevelCrossing*>(westA_->GetFirstFeature());
    }
    std::vector<cNode*> RoadNodes() const { return {westA_, eastA_, westB_, eastB_}; }

    std::vector<cNode*> line_;
    cNode* westA_ = nullptr;
    cNode* eastA_ = nullptr;
    cNode* westB_ = nullptr;
    cNode* eastB_ = nullptr;
    cLink* laneA_ = nullptr;
    cLink* laneB_ = nullptr;
    cLink* crossed_ = nullptr;
    cLevelCrossing* crossing_ = nullptr;
    RecordingView view_;
    int frames_ = 0;

private:
    cLink* FindLinkHolding(const CTrain* train) const
    {
        // Only links of the railway line are searched, from both ends of each node. A vehicle on a
        // road lane is not found here and has to be removed from its lane directly.
        for (const cNode* node : line_)
        {
            for (int end = 0; end < 2; ++end)
            {
                cLink* link = node->GetLink(end, 0);
                // Both branches yield a vector by value, and the reference keeps that copy alive
                // until the end of the loop body. An end without a link counts as an empty list.
                const auto& on = link ? link->GetOccupants() : std::vector<CTrain*>{};
                if (std::find(on.begin(), on.end(), train) != on.end())
                    return link;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(LevelCrossingTest, ConnectingPutsOneGateOnEveryRoadNodeFacingTheTrack)
{
    ASSERT_EQ(crossing_->Connect(), 1);

    EXPECT_EQ(crossing_->GetCrossingLinks(), std::vector<cLink*>{crossed_});
    EXPECT_EQ(crossing_->GetRoadLinks(), (std::vector<cLink*>{laneA_, laneB_}));
    EXPECT_EQ(crossing_->GetGateNodes(), (std::vector<cNode*>{westA_, eastA_, westB_, eastB_}));
    struct Expected
    {
        cNode* node;
        int rightSide;
        int updn;
    };
    // The direction follows the side of the track, 0 on the west and 1 on the east. The gate's
    // side follows the diagonal: west A and east B get left gates, east A and west B right ones.
    for (const Expected& expected :
         {Expected{westA_, 0, 0}, Expected{eastA_, 1, 1}, Expected{westB_, 1, 0}, Expected{eastB_, 0, 1}})
    {
        int gates = 0;
        for (cFeature* feature = expected.node->GetFirstFeature(); feature; feature = feature->GetNext())
        {
            auto* gate = dynamic_cast<cCrossingGate*>(feature);
            if (!gate)
                continue;
            ++gates;
            EXPECT_EQ(gate->IsRightSide(), expected.rightSide) << expected.node->GetY();
            EXPECT_EQ(gate->GetUpDn(), expected.updn) << expected.node->GetY();
            EXPECT_EQ(gate->GetSignalTypeName(),
                      expected.rightSide ? cCrossingGate::RightModel : cCrossingGate::LeftModel);
        }
        EXPECT_EQ(gates, 1);
    }
    EXPECT_EQ(Gates().size(), 4u);
    // Connect may be called again on a crossing that already has its gates and must find them
    // instead of adding more.
    crossing_->Connect();
    EXPECT_EQ(Gates().size(), 4u) << "connecting again adds no second gate";
}

TEST_F(LevelCrossingTest, WithoutANodeConnectingBuildsNothing)
{
    cLevelCrossing lonely(&Document(), 0.0f, 0.0f);
    // The answer is 1 here as well, so it does not tell whether any gates were built; only the
    // empty lists do.
    EXPECT_EQ(lonely.Connect(), 1);
    EXPECT_TRUE(lonely.GetGateNodes().empty());
    EXPECT_TRUE(lonely.GetRoadLinks().empty());
}

TEST_F(LevelCrossingTest, AnApproachingTrainWarnsThenLowersTheBarriersAndTheLastTrainRaisesThem)
{
    crossing_->SetInterlocked(false);
    crossing_->Connect();
    // Automatic barriers are up 12 s after the road opens (20 less 8), so 13 s leaves one to
    // spare.
    RunSeconds(13);
    ASSERT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierUp);
    for (const cCrossingGate* gate : Gates())
        EXPECT_FALSE(gate->IsOn());

    // 550 m lies beyond the default approach distance of 500 m; the second train, at 350 m, lies
    // within it.
    CTrain* far = TrainSouthOfRoad(550.0f);
    RunSeconds(5);
    EXPECT_TRUE(crossing_->IsRoadOpen()) << "a train beyond the approach distance";
    EXPECT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierUp);
    TakeOff(far);

    CTrain* near = TrainSouthOfRoad(350.0f);
    RunFrame();
    EXPECT_FALSE(crossing_->IsRoadOpen());
    EXPECT_EQ(crossing_->GetWarningCountdown(), 6);
    for (const cCrossingGate* gate : Gates())
        EXPECT_TRUE(gate->IsCaution());

    // The warning counts down by one a second from 6, and the barriers start to fall about five
    // seconds later, when it has come down to 1.
    const float falling = SecondsUntil([&] { return crossing_->GetGateAngle() < cLevelCrossing::BarrierUp; });
    EXPECT_NEAR(falling, 5.0f, 0.05f);
    const float down = SecondsUntil([&] { return crossing_->GetGateAngle() == cLevelCrossing::BarrierDown; });
    EXPECT_NEAR(down, 9.0f, 0.1f);
    for (const cCrossingGate* gate : Gates())
    {
        EXPECT_FALSE(gate->IsCaution()) << "the warning is over";
        EXPECT_TRUE(gate->IsOn());
        EXPECT_EQ(gate->GetOpeningAngle(), 0);
    }

    // SecondsUntil stopped short of its second's PeriodicUpdate; this full second gives the closed
    // crossing one while the train is still there.
    RunSeconds(1);
    TakeOff(near);
    const float rising =
        SecondsUntil([&] { return crossing_->GetGateAngle() > cLevelCrossing::BarrierDown; });
    // Without interlocking the barriers wait 3 s after the last train has gone, which is the
    // interlocked 11 s less 8.
    EXPECT_NEAR(rising, 3.0f, 0.05f);
}

TEST_F(LevelCrossingTest, ATrainGoingAwayLeavesTheRoadOpen)
{
    crossing_->SetInterlocked(false);
    crossing_->Connect();
    // At 150 m the train is well within the approach distance, so only its direction can keep the
    // road open.
    CTrain* train = TrainSouthOfRoad(150.0f);
    // Its node is the near end of its link: it has passed it, heading south.
    train->SetStartPlacement(line_[9]->GetX(), line_[9]->GetY(), 0, 0, 0.0f);
    RunSeconds(13);
    EXPECT_TRUE(crossing_->IsRoadOpen());
    EXPECT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierUp);
}

TEST_F(LevelCrossingTest, InterlockedTheCrossingClosesForATrainOnItOrARouteOverIt)
{
    crossing_->Connect();
    RunSeconds(21);
    ASSERT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierUp);
    EXPECT_TRUE(laneA_->IsReserved(true)) << "the open crossing holds its road";
    EXPECT_TRUE(Gates().front()->IsClear());

    // A route over the crossing, no train near.
    crossed_->Reserve(1.0f, 2.0f, 0);
    // About 5 s of warning and 9 s of falling make 14, so 16 s are enough to find the barriers
    // down. A reservation alone, with no train on the link, sets this off.
    RunSeconds(16);
    EXPECT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierDown);
    EXPECT_FALSE(laneA_->IsReserved(true)) << "the closed crossing lets its road go";
    crossed_->ClearReservation();

    // Reopened, then a train runs onto the crossing.
    RunSeconds(21);
    ASSERT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierUp);
    CTrain* train = PutTrainOn(crossed_, true);
    RunFrame();
    EXPECT_EQ(crossing_->GetWarningCountdown(), 6);
    // The same 14 s have to fit in here. The train stays on the link throughout, so a countdown of
    // 0 shows that its presence did not start a second warning.
    RunSeconds(15);
    EXPECT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierDown);
    EXPECT_EQ(crossing_->GetWarningCountdown(), 0) << "a train standing on the crossing warns once";
    crossed_->RemoveOccupant(train);
    const float rising =
        SecondsUntil([&] { return crossing_->GetGateAngle() > cLevelCrossing::BarrierDown; });
    EXPECT_NEAR(rising, 11.0f, 0.05f);
}

TEST_F(LevelCrossingTest, ARoadVehicleOnTheCrossingKeepsItOpenAndRefusesACloseRequest)
{
    crossing_->Connect();
    RunSeconds(21);
    CTrain* lorry = PutTrainOn(laneB_, true);
    // This reservation would start the barriers falling after about 5 s if the lane were empty, so
    // finding them still up after 10 s shows that the vehicle holds them.
    crossed_->Reserve(1.0f, 2.0f, 0);
    crossing_->RequestClose(7);
    // A refused request is dropped and not kept for later, so it has to be made again once the
    // lane is free.
    EXPECT_EQ(crossing_->GetCloseRequest(), 0);
    RunSeconds(10);
    EXPECT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierUp);
    EXPECT_TRUE(crossing_->IsRoadOpen());

    // The vehicle and the reservation both go, which leaves the request as the only reason for the
    // barriers to come down below.
    laneB_->RemoveOccupant(lorry);
    crossed_->ClearReservation();
    crossing_->RequestClose(0);
    EXPECT_EQ(crossing_->GetCloseRequest(), 0) << "zero asks nothing";
    crossing_->RequestClose(7);
    EXPECT_EQ(crossing_->GetCloseRequest(), 7);
    RunSeconds(16);
    EXPECT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierDown);
    EXPECT_EQ(crossing_->GetCloseRequest(), 0) << "served once the barriers are down";
}

TEST_F(LevelCrossingTest, TheRecordKeepsEveryFieldAndOlderFilesTakeTheDefaults)
{
    // The values set here differ from the defaults, so a field that was not stored or not read
    // back would show.
    crossing_->SetInterlocked(false);
    crossing_->SetApproachDistance(321.0f);
    crossing_->SetRoadSpacing(6.5f);
    LevelCrossingPage& page = crossing_->AddPage();
    page.leftModel = "BarrierL";
    page.rightModel = "BarrierR";
    page.trackSpacing = 3.5;
    crossing_->ClosePage(true);
    // After some running, the gate angle and the open counter are whatever the run made them, so
    // the expected bytes take both from the crossing instead of using constants.
    RunSeconds(4);

    LayoutFileVersion = CurrentLayoutFileVersion;
    platform::Archive stored = platform::Archive::StoreToMemory();
    crossing_->SerializeBody(stored, &Document());
    platform::Archive expected = platform::Archive::StoreToMemory();
    // The order of the fields is the file format. The first 12 bytes are the angle and the two
    // coordinates, and the last 8 are the two spacings; the older records below are made by
    // cutting the stored bytes at these points.
    expected << crossing_->GetGateAngle() << westA_->GetX() << westA_->GetY() << std::string("BarrierL")
             << std::string("BarrierR") << std::int32_t{0} << 321.0f << std::int32_t{1} << std::int32_t{0}
             << std::int32_t{0} << crossing_->GetOpenCounter() << 3.5f << 6.5f;
    EXPECT_EQ(stored.Bytes(), expected.Bytes());

    cLevelCrossing read(nullptr, 0.0f, 0.0f);
    platform::Archive loading = platform::Archive::LoadFromMemory(stored.Bytes());
    read.SerializeBody(loading, nullptr);
    EXPECT_EQ(read.GetLeftModel(), "BarrierL");
    EXPECT_FALSE(read.IsInterlocked());
    EXPECT_EQ(read.GetApproachDistance(), 321.0f);
    EXPECT_EQ(read.GetTrackSpacing(), 3.5f);
    EXPECT_EQ(read.GetRoadSpacing(), 6.5f);

    struct OldFile
    {
        int version;
        int bytes;
    };
    // The version 89 record ends after the position, so models, interlocking and approach distance
    // must come from the defaults. The version 110 record lacks only the two spacings.
    for (const OldFile old : {OldFile{89, 12}, OldFile{110, static_cast<int>(stored.Bytes().size()) - 8}})
    {
        // The version is a global that SerializeBody goes by when it chooses which fields to read,
        // so it must be set before the call and put back after the loop, or later tests would read
        // with the old layout.
        LayoutFileVersion = static_cast<std::int16_t>(old.version);
        cLevelCrossing older(nullptr, 0.0f, 0.0f);
        platform::Archive body = platform::Archive::LoadFromMemory(stored.Bytes().substr(0, old.bytes));
        older.SerializeBody(body, nullptr);
        EXPECT_EQ(older.GetTrackSpacing(), cLevelCrossing::DefaultSpacing) << old.version;
        if (old.version == 89)
        {
            EXPECT_EQ(older.GetLeftModel(), cCrossingGate::LeftModel);
            EXPECT_EQ(older.GetRightModel(), cCrossingGate::RightModel);
            EXPECT_TRUE(older.IsInterlocked());
            EXPECT_EQ(older.GetApproachDistance(), cLevelCrossing::DefaultApproachDistance);
        }
    }
    LayoutFileVersion = CurrentLayoutFileVersion;
}

TEST_F(LevelCrossingTest, ReloadingTheRoadNodesGivesOneGatePerNode)
{
    crossing_->Connect();
    // The chains are stored with their gates in them. Reading leaves those gates out, and the next
    // Connect builds new ones, so a node does not end up with two.
    ReloadRoadNodes(StoreRoadNodes());
    ASSERT_NE(crossing_, nullptr);
    EXPECT_EQ(Gates().size(), 0u) << "stored gates are dropped";
    crossing_->Connect();
    for (cNode* node : RoadNodes())
    {
        int gates = 0;
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
            gates += feature->IsType("gate") ? 1 : 0;
        EXPECT_EQ(gates, 1);
    }
}

TEST_F(LevelCrossingTest, ACrossingSavedWhileRunningReadsBackAsSavedAndGoesOn)
{
    crossing_->SetInterlocked(false);
    crossing_->Connect();
    // Read back and connected as a layout is on loading; saved again at once.
    const auto roundTrip = [this](const char* moment)
    {
        // Everything to be compared is taken before the reload, because that removes the present
        // crossing and points crossing_ at the one read in.
        const std::map<cNode*, std::string> saved = StoreRoadNodes();
        const float angle = crossing_->GetGateAngle();
        const bool open = crossing_->IsRoadOpen();
        const int openCounter = crossing_->GetOpenCounter();
        const int warning = crossing_->GetWarningCountdown();
        ReloadRoadNodes(saved);
        // A failed ASSERT leaves only this lambda; the test body goes on after the call.
        ASSERT_NE(crossing_, nullptr) << moment;
        crossing_->Connect();
        // This update must not advance either count: the open counter and the warning are compared
        // with their values from before the save.
        crossing_->PeriodicUpdate(nullptr);
        EXPECT_EQ(crossing_->GetGateAngle(), angle) << moment;
        EXPECT_EQ(crossing_->IsRoadOpen(), open) << moment;
        EXPECT_EQ(crossing_->GetOpenCounter(), openCounter) << moment;
        EXPECT_EQ(crossing_->GetWarningCountdown(), warning) << moment;
        EXPECT_EQ(StoreRoadNodes(), saved) << moment;
    };

    // The road open for a few seconds, the barriers still down.
    RunSeconds(3);
    // The automatic wait is 3 s against 11 s interlocked, which fits a counter that starts 8
    // ahead: 8 + 3 = 11.
    ASSERT_EQ(crossing_->GetOpenCounter(), 11);
    roundTrip("counting the seconds the road is open");
    RunSeconds(15);
    ASSERT_EQ(crossing_->GetGateAngle(), cLevelCrossing::BarrierUp);

    TrainSouthOfRoad(350.0f);
    RunFrame();
    RunSeconds(2);
    // Two updates have taken the warning from 6 to 4. It reaches 1 after three more, which is why
    // the barriers are expected to move 3 s after the reload.
    ASSERT_EQ(crossing_->GetWarningCountdown(), 4);
    roundTrip("warning");
    // The warning runs out as it would have without the save.
    const float falling = SecondsUntil([&] { return crossing_->GetGateAngle() < cLevelCrossing::BarrierUp; });
    EXPECT_NEAR(falling, 3.0f, 0.05f);
}

TEST_F(LevelCrossingTest, ClosingThePageWithOkGivesTheGatesTheirSidesModel)
{
    crossing_->Connect();
    LevelCrossingPage& cancelled = crossing_->AddPage();
    cancelled.leftModel = "Ignored";
    cancelled.remove = true;
    // The answer is the page's remove flag even when the page is cancelled, while the edited model
    // is thrown away.
    EXPECT_TRUE(crossing_->ClosePage(false));
    EXPECT_EQ(crossing_->GetLeftModel(), cCrossingGate::LeftModel);

    // A new page is filled from the crossing, so it shows the values in force and nothing of the
    // cancelled edit. The reference is of use only until ClosePage, after which the crossing has
    // no open page.
    LevelCrossingPage& page = crossing_->AddPage();
    EXPECT_TRUE(page.interlockWithSignals);
    EXPECT_EQ(page.approachDistance, 500.0);
    page.leftModel = "BarrierL";
    page.rightModel = "BarrierR";
    EXPECT_FALSE(crossing_->ClosePage(true));
    EXPECT_EQ(crossing_->GetOpenPage(), nullptr);
    // These gates were made by Connect with the default models, so closing the page has to change
    // gates that already stand.
    for (const cCrossingGate* gate : Gates())
        EXPECT_EQ(gate->GetSignalTypeName(), gate->IsRightSide() ? "BarrierR" : "BarrierL");
}
