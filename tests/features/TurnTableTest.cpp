/*
 * Puts trains on a turntable and ticks it by hand through a whole move: OnTrain takes the train,
 * Tick drives it on to the middle, holds it at rest and turns it by half a round, and then it is
 * handed back with a new state code. State, angle and travel offset are read between the ticks.
 * Further tests cover trains that the table lets pass or sends back, and what a save keeps of a
 * move under way, where the train is found again only on connecting.
 */
#include "features/TurnTable.h"

#include "app/LayoutGlobals.h"
#include "tests/features/TableFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;

// A turntable on the node at the end of a short line running north; trains
// arrive with up/down value 1.
class TurnTableTest : public TableFixture
{
protected:
    void SetUp() override
    {
        line_ = Line(Base, Base, 2);
        table_ = new cTurnTable(&Document());
        table_->SetPosition(Base, Base);
        table_->SetLabel("Shed");
        line_[0]->AddFeature(table_);
    }

    void Step() { table_->Tick(&view_, Frame); }

    // Runs the table until it is idle again; the frames it took.
    int RunUntilIdle()
    {
        // Idle is also the state before a train is taken, so a train must have been accepted
        // first; callers check that the count is above 0.
        return FramesUntil([this] { Step(); }, [this] { return table_->GetState() == cTurnTable::Idle; });
    }

    std::vector<cNode*> line_;
    cTurnTable* table_ = nullptr;
};

} // namespace

TEST_F(TurnTableTest, TheTrainIsDrivenToTheMiddleTurnedHalfRoundAndHandedBack)
{
    CTrain* train = Consist({"Loco", "Coach"}, Base, Base, 1);
    // An offset of 10 m means that 20 m of the 40 m lie behind the head. Moving on by half of that
    // brings the middle of the train over the middle of the table.
    ASSERT_EQ(train->GetTrainLength(), 40.0f);

    ASSERT_EQ(table_->OnTrain(train, 1, 1, &view_), 1);
    // The state code is -10 while the table holds the train and 10 once it has been handed back.
    EXPECT_EQ(train->GetStateCode(), -10);
    EXPECT_EQ(table_->GetTravelOffset(), 10.0f) << "half of what is behind the head";
    EXPECT_EQ(train->GetLocation(), "Shed");

    const int drivingOn =
        FramesUntil([this] { Step(); }, [this] { return table_->GetState() == cTurnTable::Pausing; });
    EXPECT_NEAR(drivingOn, 750, 2) << "10 m at a third of a metre a second, 25 frames a second";
    EXPECT_NEAR(TrainMiddle(*train).x, Base, 1e-3f);
    EXPECT_NEAR(TrainMiddle(*train).y, Base, 1e-3f);

    EXPECT_GT(RunUntilIdle(), 0);
    EXPECT_FLOAT_EQ(table_->GetAngle(), Pi);
    EXPECT_EQ(table_->GetTrain(), nullptr);
    EXPECT_EQ(train->GetStateCode(), 10);
    EXPECT_EQ(train->GetDriveOnSight(), 1);
    // The half turn swaps the train's ends on the ground but not the order of its vehicles: the
    // loco still leads, its front now 20 m south of the middle, and the coach's rear lies 20 m
    // north.
    EXPECT_EQ(train->GetUpDown(), 0) << "it leaves the way it came";
    EXPECT_NEAR(train->GetEndPoint(0).y, Base - 20.0f, 1e-3f) << "its front now faces south";
    EXPECT_NEAR(train->GetNextVehicle()->GetEndPoint(1).y, Base + 20.0f, 1e-3f);

    // A lone coach has nothing behind its head, so its offset is 0 from the start. The table
    // begins at half a round, and another half makes a full round, which is given as 0.
    CTrain* second = Consist({"Coach"}, Base, Base, 1);
    ASSERT_EQ(table_->OnTrain(second, 1, 1, &view_), 1);
    EXPECT_EQ(table_->GetTravelOffset(), 0.0f);
    EXPECT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(table_->GetAngle(), 0.0f) << "on round in the same sense, back to 0";
}

TEST_F(TurnTableTest, SecondLongTicksTurnTheTrainAsTheViewsTicksDo)
{
    // A second table for the run ahead, on a line of its own.
    const float aheadX = Base + 1000.0f;
    auto* ahead = new cTurnTable(&Document());
    ahead->SetPosition(aheadX, Base);
    Line(aheadX, Base, 2)[0]->AddFeature(ahead);

    // The table's angle and the train's travel offset at every whole second
    // until the train is handed back.
    struct Second
    {
        float angle;
        float offset;
    };
    const auto turn = [this](cTurnTable& table, float x, float tick)
    {
        CTrain* train = Consist({"Loco", "Coach"}, x, Base, 1);
        // EXPECT rather than ASSERT, since the fatal kind returns without a value and cannot be
        // used in a lambda that returns the samples.
        EXPECT_EQ(table.OnTrain(train, 1, 1, &view_), 1);
        std::vector<Second> seconds;
        // The limit of 200 samples ends the loop should the train never be handed back.
        while (table.GetTrain() && seconds.size() < 200)
        {
            // Rounding keeps a quotient just under a whole number from losing a tick; a tick of
            // 0.04 s, for example, gives 25.
            for (auto n = std::lround(1.0f / tick); n > 0; --n)
                table.Tick(&view_, tick);
            seconds.push_back({table.GetAngle(), table.GetTravelOffset()});
        }
        EXPECT_EQ(train->GetStateCode(), 10) << "handed back";
        return seconds;
    };
    const std::vector<Second> watched = turn(*table_, Base, ViewTickSeconds);
    const std::vector<Second> runAhead = turn(*ahead, aheadX, 1.0f);
    // 30 s driving on, 5 s at rest, 31.4 s turning.
    EXPECT_EQ(watched.size(), 67u);
    // Fatal, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(runAhead.size(), watched.size()) << "handed back in the same second";
    for (std::size_t second = 0; second < watched.size(); ++second)
    {
        SCOPED_TRACE(second + 1);
        EXPECT_NEAR(runAhead[second].angle, watched[second].angle, 0.01f);
        EXPECT_NEAR(runAhead[second].offset, watched[second].offset, 0.01f);
    }
}

TEST_F(TurnTableTest, TrainsTheTableIsNotForPassWithOnlyTheirLocationTold)
{
    table_->SetOnly(1);
    table_->SetRouteList("shunt");
    struct Case
    {
        const char* route;
        int arriving;
        int upDown;
    };
    // Each case fails one condition: a route that is not listed, a direction other than the
    // table's, and a train that is not arriving. The last two use the listed route, so that the
    // route cannot be what turns them away.
    for (const Case& passing : {Case{"express", 1, 1}, Case{"shunt", 1, 0}, Case{"shunt", 0, 1}})
    {
        CTrain* train = Consist({"Loco"}, Base, Base, passing.upDown, passing.route);
        EXPECT_EQ(table_->OnTrain(train, passing.arriving, passing.upDown, &view_), 0) << passing.route;
        EXPECT_EQ(train->GetLocation(), "Shed");
        EXPECT_EQ(table_->GetTrain(), nullptr);
        EXPECT_EQ(table_->GetState(), cTurnTable::Idle);
    }
}

TEST_F(TurnTableTest, ABusyTableSendsTheNextTrainBack)
{
    CTrain* first = Consist({"Loco"}, Base, Base, 1);
    ASSERT_EQ(table_->OnTrain(first, 1, 1, &view_), 1);
    CTrain* second = Consist({"Loco", "Coach"}, Base, Base, 1);
    // Read before the call, since reversing changes which vehicle follows which; afterwards the
    // former last vehicle leads and is its own head.
    CTrain* tail = second->GetNextVehicle();
    EXPECT_EQ(table_->OnTrain(second, 1, 1, &view_), 0);
    EXPECT_EQ(tail->GetHead(), tail) << "reversed";
    EXPECT_EQ(table_->GetTrain(), first);
}

TEST_F(TurnTableTest, AnAreaSaveStoresNoTrainAndNoRunningState)
{
    LayoutFileVersion = CurrentLayoutFileVersion;
    CTrain* train = Consist({"Loco"}, Base, Base, 1);
    ASSERT_EQ(table_->OnTrain(train, 1, 1, &view_), 1);
    for (int frame = 0; frame < 100; ++frame)
        Step();

    // The flag is global and has to be cleared again before the whole save below, which would
    // otherwise lack the train too.
    SaveAreaOnly = true;
    platform::Archive area = platform::Archive::StoreToMemory();
    table_->SerializeBody(area, &Document());
    SaveAreaOnly = false;
    platform::Archive expected = platform::Archive::StoreToMemory();
    // Three 4-byte values, one byte, two floats and one byte make 22 bytes. The byte at offset 12
    // is 0 here and 1 in the whole save below, which has a train.
    expected << std::int32_t{1} << Base << Base << std::uint8_t{0} << 0.0f << 0.0f << std::uint8_t{0};
    EXPECT_EQ(area.Bytes(), expected.Bytes());

    // A whole save carries the train's record, which reading steps over.
    platform::Archive whole = platform::Archive::StoreToMemory();
    table_->SerializeBody(whole, &Document());
    whole << std::int32_t{12345};
    ASSERT_GT(whole.Bytes().size(), expected.Bytes().size() + 4);
    EXPECT_EQ(whole.Bytes()[12], 1);
    cTurnTable read(nullptr);
    platform::Archive loading = platform::Archive::LoadFromMemory(whole.Bytes());
    read.SerializeBody(loading, nullptr);
    // The number comes out as 12345 only if reading took exactly the bytes that writing put down,
    // the train's record included.
    std::int32_t after = 0;
    loading >> after;
    EXPECT_EQ(after, 12345);
    EXPECT_EQ(read.GetTrain(), nullptr) << "found among the document's trains only on connecting";
    EXPECT_EQ(read.GetState(), table_->GetState());
}

TEST_F(TurnTableTest, ALoadedLayoutHasItsTrainOnTheTableWhereTheMoveWasSaved)
{
    struct Case
    {
        const char* name;
        cTurnTable::State savedIn;
        // Frames run in that state before the save.
        int frames;
        float turnedTo;
    };
    // The second train finds the table turned by the first.
    const Case cases[] = {
        {"driving on", cTurnTable::DrivingOn, 300, Pi},
        {"turning on round", cTurnTable::TurningToWhole, 200, 0.0f},
    };
    // Files carry the build that wrote them.
    ProgramBuild = 500;
    // At 25 frames a second, 300 frames are 12 s, so the first save falls 4 m into the 10 m; 200
    // frames are 8 s of the 31.4 s that a half turn takes.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTrain* train = Consist({"Loco", "Coach"}, Base, Base, 1);
        ASSERT_EQ(table_->OnTrain(train, 1, 1, &view_), 1);
        // The state may hold before the first step, so 0 frames is a valid answer too.
        ASSERT_GT(FramesUntil([this] { Step(); }, [&] { return table_->GetState() == c.savedIn; }), -1);
        for (int frame = 0; frame < c.frames; ++frame)
            Step();
        ASSERT_EQ(table_->GetState(), c.savedIn);
        const std::string layout = (folder_.Path() / "table.trk3").string();
        ASSERT_TRUE(Document().SaveLayout(layout)) << ::testing::PrintToString(host_.Messages());

        cTrackDoc loaded;
        ASSERT_TRUE(loaded.OpenLayout(layout)) << ::testing::PrintToString(host_.Messages());
        const cNode* node = loaded.FindNearestNode(Base, Base, 1.0f);
        ASSERT_NE(node, nullptr);
        auto* reloaded = dynamic_cast<cTurnTable*>(node->GetFirstFeature());
        ASSERT_NE(reloaded, nullptr);
        ASSERT_EQ(loaded.GetTrainList().size(), 1u);
        CTrain* held = loaded.GetTrainList().front().get();
        EXPECT_EQ(reloaded->GetTrain(), held) << "the document's own train, not a copy";
        EXPECT_EQ(reloaded->GetState(), c.savedIn);
        EXPECT_EQ(reloaded->GetAngle(), table_->GetAngle());
        EXPECT_NEAR(reloaded->GetTravelOffset(), table_->GetTravelOffset(), 1e-3f);

        int frames = 0;
        while (reloaded->GetState() != cTurnTable::Idle && frames++ < 100000)
            reloaded->Tick(nullptr, Frame);
        EXPECT_FLOAT_EQ(reloaded->GetAngle(), c.turnedTo);
        EXPECT_EQ(reloaded->GetTrain(), nullptr);
        EXPECT_EQ(held->GetStateCode(), 10) << "handed back";

        // The next case starts on an empty table of the same layout.
        RunUntilIdle();
        // Deleted only after the table has let the train go. If it stayed, the next save would
        // hold two trains and the check for a single loaded one would fail.
        Document().DeleteAllTrains();
    }
    ProgramBuild = 0;
}

TEST_F(TurnTableTest, AStoredTrainTheDocumentDoesNotHoldLeavesTheTableIdle)
{
    CTrain* train = Consist({"Loco"}, Base, Base, 1);
    ASSERT_EQ(table_->OnTrain(train, 1, 1, &view_), 1);
    platform::Archive stored = platform::Archive::StoreToMemory();
    table_->SerializeBody(stored, &Document());

    // The document's trains are stored nowhere else, as in a save of the
    // fixed objects only.
    cTurnTable reloaded(&Document());
    Document().DeleteAllTrains();
    platform::Archive loading = platform::Archive::LoadFromMemory(stored.Bytes());
    reloaded.SerializeBody(loading, &Document());
    // Connecting answers 1 even though the stored train is not among the document's. The table
    // then gives up the stored move instead of staying in a running state without a train.
    EXPECT_EQ(reloaded.Connect(), 1);
    EXPECT_EQ(reloaded.GetTrain(), nullptr);
    EXPECT_EQ(reloaded.GetState(), cTurnTable::Idle);
}
