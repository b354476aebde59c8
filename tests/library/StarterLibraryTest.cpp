#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"

#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

class StarterLibraryTest : public LibraryFixture
{
protected:
    StarterLibraryTest()
    {
        // A copy, so that the scan's index files stay out of the sources.
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data").lexically_normal(),
            folder_.Path(), std::filesystem::copy_options::recursive);
    }
};

TEST_F(StarterLibraryTest, EveryKindOfModelIsThereAndReadsWithoutComplaint)
{
    TrackTypeList.Load();
    OhleTypeList.Load();
    StockIndex.Load();
    SceneryIndex.Load();

    EXPECT_NE(TrackTypeList.GetDefaultId(), 0);
    EXPECT_NE(OhleTypeList.GetDefaultId(), 0);
    cLibraryEntry* loco = StockIndex.FindModel("Tallow Pacific");
    ASSERT_NE(loco, nullptr);
    EXPECT_GT(loco->GetPowerKW(), 0);
    EXPECT_EQ(loco->isLoco, 1);
    EXPECT_EQ(loco->GetComposition(), "Tallow Pacific+Tallow Pacific Tender");
    EXPECT_GT(loco->GetParam('l', 0.0f), 0.0f);
    ASSERT_NE(StockIndex.FindModel("Tallow Pacific Tender"), nullptr);
    EXPECT_TRUE(StockIndex.FindModel("Tallow Pacific Tender")->IsTender());
    for (const char* name : {"Green Coach", "Maroon Coach", "Open Wagon"})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(StockIndex.FindModel(name), nullptr);
        EXPECT_GT(StockIndex.FindModel(name)->GetLength(), 5.0f);
    }
    for (const char* name : {"Oak Tree", "Station House", "Platform"})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(SceneryIndex.FindModel(name), nullptr);
        SceneryIndex.FindModel(name)->LoadModelFile(true);
        EXPECT_NE(SceneryIndex.FindModel(name)->GetFirstPart(), nullptr);
    }
    EXPECT_EQ(SceneryIndex.FindModel("Platform Ramp")->hidden, 1);
    EXPECT_TRUE(host_.Messages().empty());
}

} // namespace
