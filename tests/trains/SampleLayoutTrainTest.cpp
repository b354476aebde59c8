#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "library/LibraryLists.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        for (cLibraryIndex* index : {&StockIndex, &SceneryIndex})
        {
            index->Clear();
            index->ReleaseRetired();
        }
        OhleTypeList.Clear();
        TrackTypeList.Clear();
        SignalTypeList.Clear();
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
    EXPECT_GT(fastest, 5.0f);
    EXPECT_LE(fastest, 15.5f);
}

} // namespace
