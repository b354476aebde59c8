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

    // A lap: the train reaches each end of the oval and the far straight,
    // and comes back to the near one.
    bool east = false;
    bool north = false;
    bool west = false;
    bool backSouth = false;
    float fastest = 0.0f;
    for (int tick = 0; tick < 3000 && !backSouth; ++tick)
    {
        document_->AdvanceSimulation(nullptr, 0.05f, false);
        train = document_->GetTrainList().front().get();
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        train->GetCentre(x, y, z);
        east = east || x > CentreX + 60.0f;
        north = north || (east && y > CentreY + 30.0f);
        west = west || (north && x < CentreX - 60.0f);
        backSouth = west && y < CentreY - 30.0f;
        fastest = std::max(fastest, train->GetSpeed());
    }
    EXPECT_TRUE(backSouth) << east << north << west;
    EXPECT_GT(fastest, 5.0f);
    EXPECT_LE(fastest, 15.5f);
}

} // namespace
