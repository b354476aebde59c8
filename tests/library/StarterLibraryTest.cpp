#include "library/SignalList.h"
#include "library/TrackList.h"

#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

class StarterLibraryTest : public LibraryFixture
{
protected:
    StarterLibraryTest()
    {
        const std::filesystem::path data =
            std::filesystem::path(VIREON_TEST_DATA).parent_path().parent_path() / "data";
        for (const char* folder : {"signals", "Track"})
            std::filesystem::copy(data / folder, folder_.Path() / folder,
                                  std::filesystem::copy_options::recursive);
    }
};

// The colour a lamp shows at an aspect: that of its first state (highest
// mask first) whose mask is not above the aspect.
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

TEST_F(StarterLibraryTest, TrackTypesListConcreteAsDefaultBesideTimber)
{
    TrackTypeList.Load();
    EXPECT_EQ(TrackTypeList.GetNameById(0), "Concrete");
    const cTrackType* timber = TrackTypeList.FindByName("Timber");
    ASSERT_NE(timber, nullptr);
    EXPECT_FLOAT_EQ(timber->GetGauge(), 1.43f);
    EXPECT_FLOAT_EQ(timber->GetParam(131, 0.0f), 18.0f);
    EXPECT_EQ(timber->GetParts().Count(), 4u);
    EXPECT_TRUE(host_.Messages().empty());
}

} // namespace
