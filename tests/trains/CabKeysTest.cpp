/*
 * Checks how keys and levers change the cab's controls. CabKeyCode turns a key of the window into
 * a cab key or 0, PressCabKey applies such a key under a CabLayout, and SetCabLever sets one
 * control by its index. Both of the latter take a set of controls and return the changed one, so
 * each case starts from fresh values. With a combined lever, 50 is neutral, power lies above it
 * and brake below, and the two are never left applied together by a key that works them.
 */
#include "trains/CabKeys.h"

#include <gtest/gtest.h>

namespace
{

// Controls not named here keep their initial values, so two calls with the same arguments compare
// equal.
CabControls Controls(int power, int brake, int cutOff = 50)
{
    CabControls controls = TrainMotion::InitialControls();
    controls[CabControl::Power] = static_cast<std::uint8_t>(power);
    controls[CabControl::Brake] = static_cast<std::uint8_t>(brake);
    controls[CabControl::CutOff] = static_cast<std::uint8_t>(cutOff);
    return controls;
}

TEST(CabKeysTest, KeysMoveTheControls)
{
    // A brake or cut-off key moves its control by 100 divided by the size of the range, whatever
    // its sign: 5 gives 20, so 50 goes to 70, and 4 gives 25. Power moves by 10. Results are held
    // within 0 to 100, so a range of 1 takes the brake from 50 to 100, not 150.
    struct Case
    {
        int key;
        int brakeRange;
        int cutOffRange;
        int power;
        int brake;
        int cutOff;
    };
    // From power 5, brake 50, cut-off 50.
    const Case cases[] = {
        {'A', 100, 100, 0, 50, 50}, // not wrapped below 0
        {'a', 100, 100, 0, 50, 50},
        {'D', 100, 100, 15, 50, 50},
        {'Z', 100, 100, 5, 51, 50},
        {'z', 5, 100, 5, 70, 50},
        {CabKey::RaiseBrake, -5, 100, 5, 70, 50},
        {'Z', 0, 100, 5, 51, 50}, // a range of 0 steps as 100 does
        {'Z', 1, 100, 5, 100, 50},
        {'C', 100, 100, 5, 49, 50},
        {CabKey::LowerBrake, 2, 100, 5, 0, 50},
        {'E', 100, 4, 5, 50, 25},
        {'Q', 100, -4, 5, 50, 75},
        {'q', 100, 0, 5, 50, 51},
        {'X', 100, 100, 5, 50, 50},
        {59, 100, 100, 5, 50, 50},
        {256 + 'D', 100, 100, 15, 50, 50}, // taken as a byte
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "key " << c.key << " ranges " << c.brakeRange << ", " << c.cutOffRange);
        const CabKeyResult result = PressCabKey(Controls(5, 50), {false, c.brakeRange, c.cutOffRange}, c.key);
        EXPECT_EQ(result.controls[CabControl::Power], c.power);
        EXPECT_EQ(result.controls[CabControl::Brake], c.brake);
        EXPECT_EQ(result.controls[CabControl::CutOff], c.cutOff);
        // Without a combined lever in the layout its control stays at 0, not at the neutral 50.
        EXPECT_EQ(result.controls[CabControl::CombinedLever], 0);
        EXPECT_EQ(result.acknowledgeAws, c.key == 'X');
    }
    EXPECT_EQ(PressCabKey(Controls(95, 99), {}, 'D').controls[CabControl::Power], 100);
    EXPECT_EQ(PressCabKey(Controls(95, 99), {false, 5, 100}, 'Z').controls[CabControl::Brake], 100);
    EXPECT_TRUE(PressCabKey(Controls(0, 0), {}, 'x').acknowledgeAws);
}

TEST(CabKeysTest, CombinedLeverKeysTradePowerForBrake)
{
    const CabLayout combined{true, 5, 100};
    // Power releases the brake at once.
    CabKeyResult result = PressCabKey(Controls(0, 40), combined, 'D');
    EXPECT_EQ(result.controls[CabControl::Power], 10);
    EXPECT_EQ(result.controls[CabControl::Brake], 0);
    // Half the power is added to the neutral 50, and half the brake taken from it: power 10 gives
    // 55, and the brake of 4 below gives 48.
    EXPECT_EQ(result.controls[CabControl::CombinedLever], 55);

    // The brake steps by 4 whatever the stock's range, and takes the power.
    result = PressCabKey(Controls(60, 0), combined, 'Z');
    EXPECT_EQ(result.controls[CabControl::Power], 0);
    EXPECT_EQ(result.controls[CabControl::Brake], 4);
    EXPECT_EQ(result.controls[CabControl::CombinedLever], 48);

    // One press clears both, though a brake of 20 is five steps of 4 from release.
    result = PressCabKey(Controls(60, 20), combined, CabKey::LowerBrake);
    EXPECT_EQ(result.controls[CabControl::Power], 0);
    EXPECT_EQ(result.controls[CabControl::Brake], 0);
    EXPECT_EQ(result.controls[CabControl::CombinedLever], 50);

    // Any other key shows the lever from power and brake.
    EXPECT_EQ(PressCabKey(Controls(100, 0), combined, 186).controls[CabControl::CombinedLever], 100);
    EXPECT_EQ(PressCabKey(Controls(0, 100), combined, 186).controls[CabControl::CombinedLever], 0);
}

TEST(CabKeysTest, SetCabLeverSetsOneControl)
{
    // Control 5 is the combined lever, and each point away from 50 counts double: 75 gives power
    // 50, 40 gives brake 20, and the other of the two goes to 0. Controls 0 and 1 set power or
    // brake and leave the other at 30. An index outside the controls, such as 16 or -1, changes
    // nothing.
    struct Case
    {
        int n;
        int value;
        int power;
        int brake;
    };
    // From power 30, brake 30.
    const Case cases[] = {
        {5, 50, 0, 0},  {5, 100, 100, 0}, {5, 0, 0, 100},  {5, 75, 50, 0},   {5, 51, 2, 0},
        {5, 40, 0, 20}, {0, 80, 80, 30},  {1, 90, 30, 90}, {16, 50, 30, 30}, {-1, 50, 30, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "control " << c.n << " to " << c.value);
        const CabControls controls = SetCabLever(Controls(30, 30), c.n, c.value);
        EXPECT_EQ(controls[CabControl::Power], c.power);
        EXPECT_EQ(controls[CabControl::Brake], c.brake);
        // The index is checked before the cast, which would turn -1 into a huge one.
        if (c.n >= 0 && c.n < CabControl::Count)
            EXPECT_EQ(controls[static_cast<std::size_t>(c.n)], c.value);
        else
            EXPECT_EQ(controls, Controls(30, 30));
    }
    // Beyond a full lever is a full lever.
    EXPECT_EQ(SetCabLever(Controls(0, 0), 5, 200)[CabControl::Power], 100);
    EXPECT_EQ(SetCabLever(Controls(0, 0), 4, 200)[CabControl::IndependentBrake], 100);
}

TEST(CabKeysTest, WxKeyCodesOfTheCab)
{
    // Only the brackets are translated; the other cab keys pass unchanged, in either case.
    EXPECT_EQ(CabKeyCode('['), CabKey::LowerBrake);
    EXPECT_EQ(CabKeyCode(']'), CabKey::RaiseBrake);
    EXPECT_EQ(CabKeyCode('Z'), 'Z');
    EXPECT_EQ(CabKeyCode('z'), 'z');
    EXPECT_EQ(CabKeyCode(';'), ';');
    EXPECT_EQ(CabKeyCode('x'), 'x');
    // Keys of the view itself never reach the cab.
    for (const int key : {int{'B'}, int{'f'}, int{'4'}, int{' '}, int{'W'}, 186})
        EXPECT_EQ(CabKeyCode(key), 0) << key;
    // Function and cursor keys lie beyond a byte in wx and work nothing.
    EXPECT_EQ(CabKeyCode(340), 0);
    // PressCabKey looks at the low byte alone, so codes outside a byte have to stop here: 324,
    // which is 256 + 'D', would otherwise add power.
    EXPECT_EQ(CabKeyCode(-1), 0);
}

} // namespace
