/*
 * Checks how a lamp's look is worked out from the signal's aspect, from values a script has set
 * for the lamp's id, and from the clock for flashing lamps. The last test covers the smoothing of
 * moving arms, whose positions live in a table outside the smoothing object.
 */
#include "signalling/SignalLampAppearance.h"

#include "library/SignalLamp.h"
#include "tests/signalling/LampSection.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

TEST(SignalLampAppearanceTest, FirstStateNotAboveTheMaskedAspect)
{
    const auto threeAspect = Lamp("ID 1\nstate S 255 0 0\nstate C 255 200 0\nstate . 0 255 0\n");
    const auto plain = Lamp("ID 2\nstate S 255 0 0\nstate . 0 255 0\n");
    const auto permissive = Lamp("ID 3\nstate S 255 0 0\nstate P 255 255 0\nstate . 0 255 0\n");
    struct Case
    {
        const cSignalLamp* lamp;
        std::uint16_t aspect;
        std::uint8_t red;
        std::uint8_t green;
    };
    // The three-state lamp shows the search: 0x9000 reaches S, 0x1400 falls short of S but reaches
    // C, and 0 falls through to the last state. The plain lamp has no C, so 0x1000 falls through
    // as well. Red and green are enough to tell the states apart.
    const Case cases[] = {
        {threeAspect.get(), 0x9000, 255, 0},
        {threeAspect.get(), 0x1400, 255, 200},
        {threeAspect.get(), 0x0000, 0, 255},
        // Without P states the low bits of the permissive marks do not count.
        {threeAspect.get(), 0x0101, 0, 255},
        {plain.get(), 0x8000, 255, 0},
        {plain.get(), 0x1000, 0, 255},
        // With P states and the On bit set, the P bits are masked out ...
        {permissive.get(), 0x8100, 255, 0},
        // ... and with it clear only they count.
        {permissive.get(), 0x0100, 255, 255},
        {permissive.get(), 0x1000, 0, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "lamp " << c.lamp->GetId() << " aspect " << std::hex << c.aspect);
        const LampAppearance shown = SelectLampAppearance(*c.lamp, c.aspect, {});
        EXPECT_EQ(shown.red, c.red);
        EXPECT_EQ(shown.green, c.green);
    }
}

TEST(SignalLampAppearanceTest, ScriptValuesForTheIdReplaceTheState)
{
    const auto arm = Lamp(" 0 0 0 x\nID 4\nstate S 0 0 0\nstate . 45 0 0\n", cSignalLamp::Arm);
    struct Case
    {
        std::uint32_t value;
        double degrees;
    };
    // Angles above 180 come back less a full turn: 315 gives -45 and 181 gives -179, while 180
    // itself stays. The pair for id 3 belongs to another lamp and must have no effect.
    for (const Case& c : {Case{315, -45.0}, Case{90, 90.0}, Case{181, -179.0}, Case{180, 180.0}})
    {
        const LampAppearance shown = SelectLampAppearance(*arm, 0x8000, {{3, 10}, {4, c.value}});
        EXPECT_NEAR(shown.angle, c.degrees * Degrees, 1e-9) << c.value;
    }
    EXPECT_NEAR(SelectLampAppearance(*arm, 0x0000, {{3, 10}}).angle, 45.0 * Degrees, 1e-9);

    const auto lamp = Lamp("ID 7\nstate . 0 255 0\n");
    // The value splits into four bytes from the top: 01 is the flash kind, then FF red, 80 green
    // and 40 blue.
    const LampAppearance shown = SelectLampAppearance(*lamp, 0, {{7, 0x01FF8040}});
    EXPECT_EQ(shown.flash, 1);
    EXPECT_EQ(shown.red, 0xFF);
    EXPECT_EQ(shown.green, 0x80);
    EXPECT_EQ(shown.blue, 0x40);
}

TEST(SignalLampAppearanceTest, FlashingLampsAlternateEachHalfSecond)
{
    struct Case
    {
        int flash;
        std::uint32_t tick;
        bool dark;
    };
    // Kind 1 is dark in the first half of a second and kind 2 in the second. At tick 500 both are
    // lit, as kind 2 goes dark only from 501. Tick 10250 is 250 into its second.
    const Case cases[] = {
        {1, 0, true},  {1, 499, true},  {1, 500, false}, {1, 999, false}, {1, 10'250, true},
        {2, 0, false}, {2, 500, false}, {2, 501, true},  {2, 999, true},  {0, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLampDark(c.flash, c.tick), c.dark) << c.flash << " at " << c.tick;
}

TEST(SignalLampAppearanceTest, TenArmsAreSmoothedAndTheRestFollowAtOnce)
{
    // Next returns the mean of the slot and the target and keeps it there: (0 + 1) / 2 = 0.5. With
    // the slots used up the target comes back unchanged. Setting the counter to 0 starts again at
    // the first slot, so (0.5 + 1) / 2 = 0.75.
    std::array<float, ArmSmoothing::Slots> table{};
    ArmSmoothing arms{&table};
    for (int arm = 0; arm < ArmSmoothing::Slots; ++arm)
        EXPECT_DOUBLE_EQ(arms.Next(1.0), 0.5);
    EXPECT_DOUBLE_EQ(arms.Next(1.0), 1.0);
    arms.counter = 0;
    EXPECT_DOUBLE_EQ(arms.Next(1.0), 0.75);

    // A crossing gate's angle in the first slot holds every arm.
    table[0] = 0.3f;
    ArmSmoothing frozen{&table, 0, true};
    EXPECT_FLOAT_EQ(static_cast<float>(frozen.Next(1.0)), 0.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(frozen.Next(-1.0)), 0.3f);
    EXPECT_EQ(frozen.counter, 0);
}

} // namespace
