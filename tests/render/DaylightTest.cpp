/*
 * Checks the daylight formulas against tables of clock times, for the most part with sunrise at 6
 * and sunset at 18. The functions take these hours as arguments and return plain values, so no
 * device is needed.
 */
#include "render/Daylight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

TEST(DaylightTest, SunRisesAndSetsOverTheFirstAndLastSeventhOfTheDay)
{
    struct Case
    {
        ClockTime clock;
        bool variable;
        float brightness;
        float dayAngle;
    };
    const float pi = std::numbers::pi_v<float>;
    // At 6:30 the share of daylight passed is 0.5 / 12 = 0.04167. Seven times that is the
    // brightness 0.2917, and pi times it plus pi / 2 is the angle. At 3:00 the share is negative,
    // -0.25, and the brightness stays at 0.
    const Case cases[] = {
        {{12, 0, 0}, true, 1.0f, pi},
        {{6, 30, 0}, true, 0.2917f, 0.04167f * pi + pi / 2},
        {{17, 30, 0}, true, 0.2917f, 0.95833f * pi + pi / 2},
        {{3, 0, 0}, true, 0.0f, -0.25f * pi + pi / 2},
        {{3, 0, 0}, false, 1.0f, pi}, // without variable lighting: always midday
    };
    for (const Case& c : cases)
    {
        const SunSetting sun = SunByTime(c.clock, 6, 18, c.variable, nullptr);
        EXPECT_NEAR(sun.brightness, c.brightness, 1e-3) << c.clock.hour << ":" << c.clock.minute;
        EXPECT_NEAR(sun.dayAngle, c.dayAngle, 1e-3);
        EXPECT_FLOAT_EQ(sun.height, pi / 4);
        EXPECT_EQ(sun.ambient, int(c.brightness * 100 + 1e-4));
        // The brightness fills the lowest byte: at 6:30 int(0.2917 * 255) is 74, which gives
        // 0xFF00004A.
        EXPECT_EQ(sun.skyColour, 0xFF000000u | std::uint32_t(int(sun.brightness * 255)));
    }
}

TEST(DaylightTest, LightingTestValuesReplaceTheClock)
{
    // The first two values are percentages: 50 percent of 255 is cut to 127, and 80 becomes 0.8.
    // The clock alone would give darkness at 3:00.
    const LightingTestValues test{50.0, 80.0, 0.3, 0.9};
    const SunSetting sun = SunByTime({3, 0, 0}, 6, 18, true, &test);
    EXPECT_EQ(sun.ambient, 127);
    EXPECT_FLOAT_EQ(sun.brightness, 0.8f);
    EXPECT_FLOAT_EQ(sun.dayAngle, 0.9f);
    EXPECT_FLOAT_EQ(sun.height, 0.3f);
}

TEST(DaylightTest, FogIsBlackAtNightAndBlueGreyByDay)
{
    struct Case
    {
        ClockTime clock;
        std::uint32_t colour;
    };
    // The fades run from 3 to 9 and from 15 to 21, three hours to either side of sunrise and
    // sunset.
    const Case cases[] = {
        {{2, 59, 0}, 0x000000},
        {{3, 0, 0}, 0x000000},
        {{6, 0, 0}, 0x405058}, // half way into the morning fade
        {{9, 0, 0}, 0x80A0B0},
        {{15, 0, 0}, 0x80A0B0},
        {{21, 0, 0}, 0x000000},
        {{23, 30, 0}, 0x000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FogColourByTime(c.clock, 6, 18), c.colour) << c.clock.hour << ":" << c.clock.minute;
    // Evening fades blue more slowly than red and green.
    const std::uint32_t dusk = FogColourByTime({18, 0, 0}, 6, 18);
    EXPECT_EQ(dusk >> 16, 64u);
    // Blue follows a cosine: half way, cos(pi / 4) * 176 is cut to 124, where a straight fade
    // would give 88.
    EXPECT_EQ(dusk & 0xFF, std::uint32_t(std::cos(0.5 * std::numbers::pi / 2) * 176));
}

TEST(DaylightTest, EqualDaylightHoursCountAsMidday)
{
    // A day of no length leaves nothing to divide by, so the share of it that has passed must not
    // be computed.
    const SunSetting sun = SunByTime({4, 0, 0}, 10, 10, true, nullptr);
    EXPECT_FLOAT_EQ(sun.brightness, 1.0f);
    EXPECT_TRUE(std::isfinite(sun.dayAngle));
    EXPECT_EQ(FogColourByTime({4, 0, 0}, 10, 10), 0x80A0B0u);
}

TEST(DaylightTest, SkiesCrossFadeOverTwoHoursAroundSunriseAndSunset)
{
    struct Case
    {
        int minutes;
        SkyWeights weights;
    };
    const int sunrise = 6 * 60;
    const int sunset = 18 * 60;
    // A weight changes by two a minute: 60 minutes from sunset give 120 to one sky and 135 to the
    // other. Each row adds up to 255, and at 128 minutes the 256 is capped there.
    const Case cases[] = {
        {12 * 60, {255, 0, 0}},
        {sunset + 60, {0, 135, 120}},
        {sunset + 128, {0, 0, 255}},
        {sunset - 60, {120, 135, 0}},
        {sunset, {0, 255, 0}},
        {sunrise - 129, {0, 0, 255}},
        {sunrise - 10, {0, 235, 20}},
        {sunrise + 10, {20, 235, 0}},
        {sunrise + 128, {255, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkyWeightsAt(c.minutes, 6, 18), c.weights) << c.minutes;
}

TEST(DaylightTest, SkiesTurnWithTheTime)
{
    EXPECT_NEAR(DaySkyTurn(720), -0.803, 1e-9);
    EXPECT_NEAR(DaySkyTurn(1440), std::numbers::pi / 2 - 0.803, 1e-9);
    EXPECT_NEAR(NightSkyTurn(12), 12 * std::numbers::pi / 1440 - 0.803, 1e-9);
    // 13 counts as 13 - 24 = -11, so the turn jumps back after 12.
    EXPECT_NEAR(NightSkyTurn(13), -11 * std::numbers::pi / 1440 - 0.803, 1e-9);
}

} // namespace
