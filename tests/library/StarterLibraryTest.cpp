#include "library/LibraryIndex.h"
#include "library/ModelCacheFile.h"
#include "library/ModelPart.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"

#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <string>
#include <vector>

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
    SignalTypeList.Load();
    StockIndex.Load();
    SceneryIndex.Load();

    EXPECT_NE(TrackTypeList.GetDefaultId(), 0);
    const cTrackType* timber = TrackTypeList.FindByName("Timber");
    ASSERT_NE(timber, nullptr);
    EXPECT_FLOAT_EQ(timber->GetGauge(), 1.43f);
    EXPECT_FLOAT_EQ(timber->GetParam(131, 0.0f), 18.0f);
    EXPECT_EQ(timber->GetParts().Count(), 5u) << "four sections and the fence posts";
    EXPECT_NE(TrackTypeList.FindByName("STDGGE"), nullptr) << "a new roundhouse lays its roads with it";
    EXPECT_NE(OhleTypeList.GetDefaultId(), 0);
    cLibraryEntry* loco = StockIndex.FindModel("Tallow Pacific");
    ASSERT_NE(loco, nullptr);
    EXPECT_GT(loco->GetPowerKW(), 0);
    EXPECT_EQ(loco->isLoco, 1);
    EXPECT_EQ(loco->GetComposition(), "Tallow Pacific+Tallow Pacific Tender");
    EXPECT_GT(loco->GetParam('l', 0.0f), 0.0f);
    ASSERT_NE(StockIndex.FindModel("Tallow Pacific Tender"), nullptr);
    EXPECT_TRUE(StockIndex.FindModel("Tallow Pacific Tender")->IsTender());
    // The coaches' sides carry four dark doorways besides the wagon's five
    // faces; their doors are models of their own.
    const std::pair<const char*, int> stock[] = {{"Green Coach", 9}, {"Maroon Coach", 9}, {"Open Wagon", 5}};
    for (const auto& [name, faces] : stock)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(StockIndex.FindModel(name), nullptr);
        EXPECT_GT(StockIndex.FindModel(name)->GetLength(), 5.0f);
        // Each face is seen from both sides, inside too, in the compiled
        // model that the view and the stock picker draw: two triangles a
        // side.
        StockIndex.FindModel(name)->CompileModelCache();
        const std::optional<cModelCache> compiled = StockIndex.FindModel(name)->ReadCompiledModel();
        ASSERT_TRUE(compiled);
        int triangles = 0;
        for (const cCachedGroup& group : compiled->main.groups)
            triangles += static_cast<int>(group.header.primitiveCount);
        EXPECT_EQ(triangles, faces * 2 * 2);
    }
    for (const char* name : {"Oak Tree", "Station House", "Platform", "Fence Post"})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(SceneryIndex.FindModel(name), nullptr);
        SceneryIndex.FindModel(name)->LoadModelFile(true);
        EXPECT_NE(SceneryIndex.FindModel(name)->GetFirstPart(), nullptr);
    }
    EXPECT_EQ(SceneryIndex.FindModel("Platform Ramp")->hidden, 1);
    EXPECT_TRUE(host_.Messages().empty());
}

// A lever frame stands in a model with a signal box section and draws the
// fittings it looks up by name, each a component the pickers do not offer.
TEST_F(StarterLibraryTest, TheSignalBoxHasItsSectionAndEveryFittingOfAFrame)
{
    SceneryIndex.Load();
    cLibraryEntry* box = SceneryIndex.FindModel("Signal Box");
    ASSERT_NE(box, nullptr);
    box->LoadModelFile(true);
    EXPECT_EQ(box->hidden, 0);
    EXPECT_EQ(box->GetParam(6, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(box->GetParam(136, 0.0f), 3.0f) << "the operating floor";
    EXPECT_FLOAT_EQ(box->GetParam(138, 0.0f), -1.2f) << "the frame, towards the windows";
    EXPECT_NE(box->GetFirstPart(), nullptr);
    for (const char* name : {"LeverWhite", "LeverYellow", "LeverRed", "LeverBlue", "LeverBlack",
                             "LeverRedLocked", "LeverFrameSegment", "BlockBell"})
    {
        SCOPED_TRACE(name);
        cLibraryEntry* fitting = SceneryIndex.FindModel(name);
        ASSERT_NE(fitting, nullptr);
        EXPECT_EQ(fitting->hidden, 1);
        fitting->LoadModelFile(true);
        EXPECT_NE(fitting->GetFirstPart(), nullptr);
    }
    EXPECT_TRUE(host_.Messages().empty());
}

// Link geometry sweeps every cross-section of a track type with the type's
// skin alone, so a type without one, or a section whose texture strip is
// empty, draws untextured.
TEST_F(StarterLibraryTest, EveryTrackTypeSweepsItsSkin)
{
    TrackTypeList.Load();
    for (const cTrackType* type = TrackTypeList.GetFirst(); type != nullptr; type = type->GetListNext())
    {
        if (type->IsFolder())
            continue;
        SCOPED_TRACE(type->GetName());
        EXPECT_NE(type->skinTexture, 0);
        ASSERT_NE(type->GetFirstPart(), nullptr);
        for (const cModelPart* part = type->GetFirstPart(); part != nullptr; part = part->next)
        {
            // Included models wear their own textures.
            if (part->kind == cModelPart::Component)
                continue;
            ASSERT_NE(part->textureCoordinates, nullptr);
            const float u0 = (*part->textureCoordinates)[0];
            const float u1 = (*part->textureCoordinates)[1];
            EXPECT_NE(u0, u1);
            for (const float u : {u0, u1})
            {
                EXPECT_GE(u, 0.0f);
                EXPECT_LE(u, 1.0f);
            }
            EXPECT_LT(part->Corner(0)[0], part->Corner(1)[0]);
        }
    }
}

// The lamps a type lights at an aspect: each shows the state (highest mask
// first) whose mask is the first not above the aspect.
std::vector<int> LitLamps(const cSignalType& type, std::uint16_t aspect)
{
    std::vector<int> lit;
    for (const cSignalLamp* lamp = type.GetLamps(); lamp != nullptr; lamp = lamp->GetNext())
    {
        for (const cSignalLampState& state : lamp->GetStates())
        {
            if (state.mask <= aspect)
            {
                if (state.value != 0 || state.green != 0 || state.blue != 0)
                    lit.push_back(lamp->GetId());
                break;
            }
        }
    }
    return lit;
}

TEST_F(StarterLibraryTest, ColourLightHeadsShowOneLampPerAspect)
{
    SignalTypeList.Load();
    const cSignalType* type = SignalTypeList.FindByName("Colour Light");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetSetKinds(), "ST");
    EXPECT_TRUE(host_.Messages().empty());
    // The three-aspect head (1 to 3) and the two-aspect head (4, 5).
    EXPECT_EQ(LitLamps(*type, 0x8000), (std::vector<int>{1, 4}));
    EXPECT_EQ(LitLamps(*type, 0x1000), (std::vector<int>{2, 5}));
    EXPECT_EQ(LitLamps(*type, 0x0000), (std::vector<int>{3, 5}));
    for (const cSignalLamp* lamp = type->GetLamps(); lamp != nullptr; lamp = lamp->GetNext())
        EXPECT_EQ(lamp->GetFills().Count(), 1u);
}

} // namespace
