/*
 * Steps smoke puffs by hand, with no train or view, and checks how height, rise speed, scale and
 * place change until Step returns true at the end of a puff's life. The same life is then followed
 * through a SmokePuffs list, whose Advance steps the puffs it holds and removes the expired ones.
 * The last case stands apart and reads the starter texture pixel by pixel.
 */
#include "trains/SmokePuff.h"

#include "common/BitmapFile.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace
{

// No link lies at this address; it only gives a puff a pointer that is not null. Nothing may be
// read through it, so the case using it holds only while Step does no more than compare the
// pointer.
cLink* const SmokeHoldingLink = reinterpret_cast<cLink*>(0x10);

TEST(SmokePuffTest, OneStepRisesByTheSpeedTimesTheStepAndDecaysGrowsWithoutDrift)
{
    // At a rise speed of 10, a step of 0.05 lifts the puff 0.5, from 5 to 5.5. It also takes 0.5
    // off the rise speed and adds 0.1 to the scale.
    cSmokePuff puff(1.0f, 2.0f, 5.0f, 0, 1.5f, 10.0f, nullptr, 0.0f);
    EXPECT_FALSE(puff.Step(0.05f));
    EXPECT_FLOAT_EQ(puff.z, 5.5f);
    EXPECT_FLOAT_EQ(puff.riseSpeed, 9.5f);
    EXPECT_FLOAT_EQ(puff.scale, 1.6f);
    EXPECT_EQ(puff.x, 1.0f);
    EXPECT_EQ(puff.y, 2.0f);
}

// Expiry counts steps, whatever their length; drift starts with the step
// that completes the first stage and stays within a tenth per step.
TEST(SmokePuffTest, ExpiresOnTheFortyFourthStepAndDriftsOnlyFromTheEleventh)
{
    platform::ProgramRandom().Seed(7);
    for (const float dt : {0.0f, 0.05f, 2.0f})
    {
        SCOPED_TRACE(dt);
        cSmokePuff puff(100.0f, 200.0f, 5.0f, 0, 1.0f, 0.0f, nullptr, 0.0f);
        for (int step = 1; step <= 43; ++step)
        {
            const float x = puff.x, y = puff.y, z = puff.z;
            ASSERT_FALSE(puff.Step(dt)) << "step " << step;
            if (step <= 10)
            {
                EXPECT_EQ(puff.x, x);
                EXPECT_EQ(puff.y, y);
                EXPECT_EQ(puff.z, z) << "a puff that does not rise keeps its height";
            }
            else
            {
                // The drift is random, so only its bound can be checked; the extra 0.0001 leaves
                // room for float rounding at coordinates of 100 and 200.
                EXPECT_LE(std::fabs(puff.x - x), 0.1001f);
                EXPECT_LE(std::fabs(puff.y - y), 0.1001f);
            }
        }
        EXPECT_NEAR(puff.scale, 1.0f + 4.3f, 1e-4f);
        EXPECT_TRUE(puff.Step(dt));
    }
}

TEST(SmokePuffTest, APuffUnderASmokeHoldingLinkKeepsItsHeightWhileItDrifts)
{
    cSmokePuff puff(0.0f, 0.0f, 5.0f, 0, 1.0f, 10.0f, SmokeHoldingLink, 3.0f);
    bool drifted = false;
    // The step that ends the life leaves the loop before its body, so the height is checked after
    // each earlier step. A free puff with this rise speed would already be higher after the first.
    while (!puff.Step(0.05f))
    {
        EXPECT_EQ(puff.z, 5.0f);
        drifted = drifted || puff.x != 0.0f;
    }
    EXPECT_TRUE(drifted);
}

TEST(SmokePuffTest, TheListDropsPuffsAsTheyExpire)
{
    SmokePuffs puffs;
    puffs.Add(std::make_unique<cSmokePuff>(0.0f, 0.0f, 0.0f, 0, 1.0f, 1.0f, nullptr, 0.0f));
    for (int step = 0; step < 20; ++step)
        puffs.Advance(0.05f);
    puffs.Add(std::make_unique<cSmokePuff>(0.0f, 0.0f, 0.0f, 0, 1.0f, 1.0f, nullptr, 0.0f));
    for (int step = 0; step < 23; ++step)
        puffs.Advance(0.05f);
    // The first puff has now had 20 + 23 = 43 steps and the second 23, so one more Advance expires
    // the first alone.
    ASSERT_EQ(puffs.Items().size(), 2u);
    puffs.Advance(0.05f);
    ASSERT_EQ(puffs.Items().size(), 1u);
    // The one left is the younger: its 24 steps cover two stages of 11 and part of a third.
    EXPECT_EQ(puffs.Items().front()->stage, 2);
}

// The starter library's puff texture: a round cloud, with only the black
// around it cut away by the "$" colour key.
TEST(SmokePuffTest, TheStarterPuffIsARoundCloudOnBlack)
{
    const auto bitmap =
        ReadDibFile((std::filesystem::path(VIREON_PROGRAM_FOLDER) / "Textures" / "$smoke.bmp").string());
    ASSERT_TRUE(bitmap.has_value());
    ASSERT_EQ(bitmap->BitsPerPixel(), 24);
    const auto pixel = [&](int x, int y)
    {
        // A 24-bit bitmap stores blue, green, red, three bytes to a pixel; the order is turned
        // round here so that index 0 is red.
        const std::uint8_t* at = bitmap->Row(y) + x * 3;
        return std::array<int, 3>{at[2], at[1], at[0]};
    };
    const int size = bitmap->Width();
    ASSERT_EQ(bitmap->Height(), size);
    const double middle = (size - 1) / 2.0;
    int cut = 0;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const std::array<int, 3> colour = pixel(x, y);
            // Distance from the centre as a share of the side: just under 0.5 at the middle of an
            // edge, about 0.7 in a corner.
            const double reach = std::hypot(x - middle, y - middle) / size;
            if (colour == std::array<int, 3>{0, 0, 0})
            {
                ++cut;
                EXPECT_GT(reach, 0.3) << x << "," << y << " a hole in the cloud";
                continue;
            }
            EXPECT_LT(reach, 0.5) << x << "," << y << " the cloud reaches the square's edge";
            EXPECT_GT(std::min({colour[0], colour[1], colour[2]}), 100) << x << "," << y << " dark enough to look cut";
        }
    }
    // The corners outside a circle that touches all four edges make up about 21 percent of the
    // square, so passing a quarter needs a cloud somewhat smaller than that circle.
    EXPECT_GT(cut, size * size / 4) << "the corners are cut away";
    EXPECT_GT(pixel(size / 2, size / 2)[0], 180) << "palest in the middle";
}

} // namespace
