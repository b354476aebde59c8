/*
 * Checks how cab slider positions turn into control percentages and back. The tests fill a
 * CabControls, pass it through ReadCabSliders or PlaceCabSlider and look at the controls or the
 * position that come out. A negative range stands for a slider that counts down from its top, and
 * the last two flags of both calls choose the combined lever or the reduced edition's single
 * slider.
 */
#include "trains/CabWindow.h"

#include <gtest/gtest.h>

namespace
{

CabSliders OneSlider(int n, int position, int range)
{
    CabSliders sliders;
    sliders[static_cast<std::size_t>(n)] = {true, position, range};
    return sliders;
}

TEST(CabWindowTest, AnInvertedSliderShowsFullAtTheTop)
{
    EXPECT_EQ(SliderPosition(100, -100), 0);
    EXPECT_EQ(SliderPosition(0, -100), 100);
    EXPECT_EQ(SliderPercent(0, -100), 100);
    EXPECT_EQ(SliderPercent(25, -100), 75);
    // Both directions drop the fraction: 40 x 8 / 100 = 3.2 gives 3, and 3 x 100 / 8 = 37.5 gives
    // 37, so a value need not survive the round trip.
    EXPECT_EQ(SliderPosition(40, 8), 3);
    EXPECT_EQ(SliderPercent(3, 8), 37);
    EXPECT_EQ(SliderPositionFromFraction(0.25, -100), 75);
    EXPECT_EQ(SliderPositionFromFraction(0.5, 10), 5);
    // A slider without a range has nothing to read.
    EXPECT_EQ(SliderPercent(5, 0), 0);
}

TEST(CabWindowTest, CombinedLeverHasANeutralBand)
{
    struct Case
    {
        int lever;
        int power;
        int brake;
    };
    for (const Case& c : {Case{50, 0, 0}, Case{45, 0, 0}, Case{55, 0, 0}, Case{44, 0, 2}, Case{56, 2, 0},
                          Case{0, 0, 100}, Case{100, 100, 0}})
    {
        CabControls controls{};
        // Both controls start at 70, so a 0 in the table proves that the lever wrote that control.
        // Outside the band 45 steps cover the full range: 56 gives 1 x 100 / 45 = 2.
        controls[CabControl::Power] = 70;
        controls[CabControl::Brake] = 70;
        ReadCabSliders(controls, OneSlider(0, c.lever, 100), true, false);
        EXPECT_EQ(controls[CabControl::Power], c.power) << c.lever;
        EXPECT_EQ(controls[CabControl::Brake], c.brake) << c.lever;
        EXPECT_EQ(controls[CabControl::CombinedLever], c.lever) << c.lever;
    }
}

TEST(CabWindowTest, TheReducedEditionsSliderRunsFromFullPowerToFullBrake)
{
    struct Case
    {
        int position;
        int power;
        int brake;
    };
    // 15 is the middle of 30 steps; 14 lies one step to the power side, and 100 / 15 = 6.67 is cut
    // to 6.
    for (const Case& c : {Case{0, 100, 0}, Case{15, 0, 0}, Case{30, 0, 100}, Case{14, 6, 0}, Case{16, 0, 6}})
    {
        CabControls controls{};
        controls[CabControl::Brake] = 40;
        ReadCabSliders(controls, OneSlider(0, c.position, CadetSliderRange), false, true);
        EXPECT_EQ(controls[CabControl::Power], c.power) << c.position;
        EXPECT_EQ(controls[CabControl::Brake], c.brake) << c.position;
    }
}

TEST(CabWindowTest, SlidersAreReadInOrderAndMissingOnesLeaveTheirControl)
{
    CabControls controls{};
    controls[CabControl::CutOff] = 33;
    CabSliders sliders;
    // 60 lies 5 steps past the neutral band, and 5 x 100 / 45 = 11.1 leaves Power at 11.
    sliders[0] = {true, 60, 100};
    sliders[1] = {true, 0, -100};
    ReadCabSliders(controls, sliders, true, false);
    // The brake slider read after the combined lever has the last word.
    EXPECT_EQ(controls[CabControl::Power], 11);
    EXPECT_EQ(controls[CabControl::Brake], 100);
    EXPECT_EQ(controls[CabControl::CutOff], 33);
}

TEST(CabWindowTest, PlacedSlidersReadBackAsTheControlsThatPlacedThem)
{
    CabControls controls{};
    controls[CabControl::Power] = 60;
    CabControls read{};
    ReadCabSliders(read,
                   OneSlider(0, PlaceCabSlider(controls, 0, CadetSliderRange, false, true), CadetSliderRange),
                   false, true);
    EXPECT_EQ(read[CabControl::Power], 60);

    controls = {};
    controls[CabControl::Brake] = 100;
    EXPECT_EQ(PlaceCabSlider(controls, 0, CadetSliderRange, false, true), CadetSliderRange);

    controls = {};
    controls[CabControl::CombinedLever] = 80;
    read = {};
    // 80 goes to position 20 on the inverted range and must read back as 80.
    ReadCabSliders(read, OneSlider(0, PlaceCabSlider(controls, 0, -100, true, false), -100), true, false);
    EXPECT_EQ(read[CabControl::CombinedLever], 80);
}

} // namespace
