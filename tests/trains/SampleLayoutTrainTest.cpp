#include "app/ApplicationVersion.h"
#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "features/Stop.h"
#include "library/LibraryIndex.h"
#include "library/LibraryLists.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"
#include "tests/trains/StandIns.h"
#include "trains/LookAhead.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The sample layout's oval: straights 80 m long, ends of radius 40 m.
constexpr float CentreX = 20000.0f;
constexpr float CentreY = 20000.0f;

class SampleLayoutTrainTest : public ::testing::Test
{
protected:
    SampleLayoutTrainTest()
    {
        // The layout carries this build's number.
        ReadProgramVersion();
        LoadLibraryLists();
    }
    ~SampleLayoutTrainTest() override
    {
        document_.reset();
        UnloadLibrary();
        ProgramBuild = 0;
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

TEST_F(SampleLayoutTrainTest, ItsTrainRunsRoundTheOval)
{
    ASSERT_TRUE(document_->OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    ASSERT_EQ(document_->GetTrainList().size(), 1u);
    const CTrain* train = document_->GetTrainList().front().get();
    EXPECT_EQ(train->CountConsistVehicles(), 5);
    EXPECT_EQ(document_->GetTrackLayingDefaults().trackTypeId, TrackTypeList.GetIdByName("Timber"))
        << "track laid in it looks like its own";

    // A lap: from the north straight the train reaches the west end, the
    // south straight, the east end and comes back to the north straight.
    bool west = false;
    bool south = false;
    bool east = false;
    bool backNorth = false;
    float fastest = 0.0f;
    for (int tick = 0; tick < 4000 && !backNorth; ++tick)
    {
        document_->AdvanceSimulation(nullptr, 0.05f, false);
        train = document_->GetTrainList().front().get();
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        train->GetCentre(x, y, z);
        west = west || x < CentreX - 60.0f;
        south = south || (west && y < CentreY - 30.0f);
        east = east || (south && x > CentreX + 60.0f);
        backNorth = east && y > CentreY + 30.0f;
        fastest = std::max(fastest, train->GetSpeed());
    }
    EXPECT_TRUE(backNorth) << west << south << east;
    EXPECT_EQ(train->GetLocation(), "Ashcombe") << "the station's stops take the name standing at it";
    EXPECT_GT(fastest, 5.0f);
    EXPECT_LE(fastest, 15.5f);
}

TEST_F(SampleLayoutTrainTest, OnAHandLaidLoopTheTrainHaltsAtItsStopEveryLap)
{
    // A user's loop: a stop of 20 s for all trains on the train's line, and
    // the loop's one signal, which faces the other way and so never holds
    // this train.
    constexpr float StopX = 19960.0f;
    constexpr float StopY = 19999.1f;
    const std::filesystem::path layout = std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                         "user-loop-train-runs-past-stop-and-signal.trk3";
    ASSERT_TRUE(document_->OpenLayout(layout.string())) << ::testing::PrintToString(host_.Messages());
    ASSERT_EQ(document_->GetTrainList().size(), 1u);

    struct Halt
    {
        float x;
        float y;
        float seconds;
    };
    std::vector<Halt> halts;
    bool moving = true;
    constexpr float Tick = 0.05f;
    for (int tick = 0; tick < 6000; ++tick)
    {
        document_->AdvanceSimulation(nullptr, Tick, false);
        const CTrain* train = document_->GetTrainList().front().get();
        if (moving && train->GetSpeed() == 0.0f)
            halts.push_back({train->GetX(), train->GetY(), 0.0f});
        else if (train->GetSpeed() == 0.0f)
            halts.back().seconds += Tick;
        moving = train->GetSpeed() > 0.0f;
    }
    // A lap takes about half a minute and the dwell 20 to 22 s: five
    // minutes give five halts.
    ASSERT_GE(halts.size(), 5u);
    for (const Halt& halt : halts)
    {
        EXPECT_NEAR(halt.x, StopX, 0.1f);
        EXPECT_NEAR(halt.y, StopY, 0.1f);
    }
    // The wait is counted down in whole seconds of the clock.
    for (std::size_t i = 0; i + 1 < halts.size(); ++i)
        EXPECT_GE(halts[i].seconds, 19.0f) << i;
}

// The first tutorial promises it: the train calls at the station on the
// north straight, lap after lap.
TEST_F(SampleLayoutTrainTest, ItsTrainCallsAtTheStationEveryLap)
{
    ASSERT_TRUE(document_->OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    int calls = 0;
    // It stands at the station's approach when the layout opens.
    bool standing = true;
    bool leftStation = true;
    for (int tick = 0; tick < 24000 && calls < 3; ++tick)
    {
        document_->AdvanceSimulation(nullptr, 0.05f, false);
        const CTrain* train = document_->GetTrainList().front().get();
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        train->GetCentre(x, y, z);
        const bool atStation = y > CentreY + 30.0f && std::abs(x - CentreX) < 40.0f;
        const bool stopped = train->GetSpeed() < 0.01f;
        if (atStation && stopped && !standing && leftStation)
        {
            ++calls;
            leftStation = false;
        }
        standing = stopped;
        leftStation = leftStation || !atStation;
    }
    EXPECT_EQ(calls, 3);
}

// The third tutorial puts a halt on the south straight: a node put into the
// line a little west of the siding's junction, named "South Halt", with a stop
// for each way. Across the oval the halt and the station are 80 m apart, but
// about 200 m along the line: the train brakes for the stop ahead as far off
// as the line takes it there, and calls at both stops, lap after lap.
TEST_F(SampleLayoutTrainTest, WithTheTutorialsHaltItCallsAtBothStopsAndBrakesForThemAlongTheLine)
{
    ASSERT_TRUE(document_->OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    constexpr float HaltX = CentreX + 10.0f;
    constexpr float HaltY = CentreY - 40.0f;
    cNode* west = document_->FindNearestNode(CentreX, HaltY, 0.5f);
    ASSERT_NE(west, nullptr);
    cLink* line = west->LinkToward(CentreX + 20.0f, HaltY);
    ASSERT_NE(line, nullptr);
    cNode* halt = line->InsertNode(document_.get(), HaltX, HaltY, false);
    ASSERT_NE(halt, nullptr);
    document_->GetCell(HaltX, HaltY, true)->SetLabel("South Halt");
    for (int direction = 0; direction < 2; ++direction)
    {
        auto* stop = new cStop(document_.get(), HaltX, HaltY);
        stop->SetDwell(30);
        halt->AddFeature(stop);
    }

    std::vector<std::string> calls;
    float fastest = 0.0f;
    bool standing = true;
    for (int tick = 0; tick < 8000 && calls.size() < 5; ++tick)
    {
        document_->AdvanceSimulation(nullptr, 0.05f, false);
        const CTrain* train = document_->GetTrainList().front().get();
        fastest = std::max(fastest, train->GetSpeed());
        const bool stopped = train->GetSpeed() < 0.01f;
        if (stopped && !standing)
        {
            calls.push_back(train->GetLocation());
            if (train->GetLocation() == "South Halt")
            {
                float x = 0.0f;
                float y = 0.0f;
                float z = 0.0f;
                train->GetCentre(x, y, z);
                EXPECT_NEAR(x, halt->GetX(), 1.0f) << "the halt's stop takes the engine to its node";
            }
        }
        standing = stopped;
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Ashcombe", "South Halt", "Ashcombe", "South Halt", "Ashcombe"}));
    // Braking for a stop 80 m off holds a train to the first figure; 200 m
    // off, to about the second.
    const CTrain* train = document_->GetTrainList().front().get();
    const auto curve = [train](float distance) {
        return BrakingCurveSpeed(BrakingDistance(distance, 0.0f, false, 0.0f), 0.0f, train->GetBrakeFactor());
    };
    EXPECT_GT(fastest, (curve(80.0f) + curve(200.0f)) / 2.0f);
}

// A layout saved while it runs, opened and saved again, gives the file it
// was opened from: through the crossing's closing and opening and the
// train's calls, every two seconds for three minutes.
TEST_F(SampleLayoutTrainTest, SavedWhileRunningItOpensAndSavesAgainAsTheSameFile)
{
    ASSERT_TRUE(document_->OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    TemporaryFolder folder;
    const std::string running = (folder.Path() / "running.trk3").string();
    const std::string reopened = (folder.Path() / "reopened.trk3").string();
    constexpr int TicksBetweenSaves = 40;
    for (int tick = 1; tick <= 3600; ++tick)
    {
        document_->AdvanceSimulation(nullptr, 0.05f, false);
        if (tick % TicksBetweenSaves != 0)
            continue;
        ASSERT_TRUE(document_->SaveLayout(running));
        {
            std::unique_ptr<cTrackDoc> opened = cTrackDoc::MakeTemporary();
            ASSERT_TRUE(opened->OpenLayout(running)) << tick;
            ASSERT_TRUE(opened->SaveLayout(reopened)) << tick;
        }
        const std::string saved = ReadWholeFile(running);
        const std::string again = ReadWholeFile(reopened);
        const auto differ = std::mismatch(saved.begin(), saved.end(), again.begin(), again.end());
        ASSERT_TRUE(saved == again) << "saved after " << tick << " ticks, first differing byte at "
                                    << (differ.first - saved.begin()) << " of " << saved.size();
    }
}

// Driven from its cab with the regulator wide open, the Pacific gathers speed
// until the steam it loses at speed takes all it admits; at its shortest
// cut-off that happens a little above the most its stock may run, at longer
// ones sooner. The cab shows the speed it settles at.
TEST_F(SampleLayoutTrainTest, DrivenAtFullPowerItSettlesWhereItsSteamGivesOut)
{
    constexpr float MetresPerSecondPerMph = 0.44704f;
    constexpr float Tick = 0.05f;
    constexpr int TicksAMinute = 1200;
    for (const int cutOff : {20, 50, 75})
    {
        SCOPED_TRACE(cutOff);
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        ASSERT_TRUE(document->OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
        CTrain* train = document->GetTrainList().front().get();
        train->SetControl(CabControl::CutOff, static_cast<std::uint8_t>(cutOff));
        auto window = std::make_unique<FullPowerCab>();
        const FullPowerCab& cab = *window;
        train->SetCabDialog(std::move(window));

        float minuteAgo = -1.0f;
        bool settled = false;
        for (int minute = 0; minute < 20 && !settled; ++minute)
        {
            for (int tick = 0; tick < TicksAMinute; ++tick)
                document->AdvanceSimulation(nullptr, Tick, false);
            train = document->GetTrainList().front().get();
            settled = std::abs(train->GetSpeed() - minuteAgo) < 0.05f;
            minuteAgo = train->GetSpeed();
        }
        const float stockMaximum = train->GetLibraryEntry()->GetMaxSpeed();
        EXPECT_TRUE(settled) << train->GetSpeed();
        EXPECT_LT(train->GetSpeed(), std::sqrt(2.0f) * stockMaximum);
        EXPECT_GT(train->GetSpeed(), stockMaximum / 2.0f);
        EXPECT_EQ(cab.shown.speed, platform::Format("%.0f", train->GetSpeed() / MetresPerSecondPerMph));
    }
}

} // namespace
