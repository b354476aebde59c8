/*
 * Checks which way a point indicator faces, which signal type it takes and how its aspect follows
 * the points at its node. The tests lay a star of links round one node and create the indicator at
 * the same coordinates, after the signal types and the links, because type and direction are read
 * straight after construction. From then on the aspect follows the points through PeriodicUpdate,
 * while ClosePage settles the type and the direction.
 */
#include "signalling/PointIndicator.h"

#include "network/Link.h"
#include "network/NodeConnection.h"
#include "tests/signalling/SignalFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

class PointIndicatorTest : public SignalFixture
{
protected:
    static constexpr float Base = 1000.0f;

    // A node facing +y with a neighbour 20 m away at each bearing; bearings
    // near π reach end 1.
    cNode* Hub(std::initializer_list<double> bearings)
    {
        cNode* hub = AddNode(Base, Base);
        hub->SetHeading(0.0);
        for (double bearing : bearings)
        {
            // A bearing of 0 points along +y, so sine gives x and cosine gives y: bearing π puts
            // the neighbour at (1000, 980).
            cNode* far = AddNode(static_cast<float>(Base + 20.0 * std::sin(bearing)),
                                 static_cast<float>(Base + 20.0 * std::cos(bearing)));
            far->SetHeading(bearing);
            new cLink(&Document(), TrackLayingSettings{}, hub, far);
        }
        return hub;
    }
};

TEST_F(PointIndicatorTest, FacesTheJunctionEndAndShowsHowThePointsLie)
{
    AddType("PILL", "set controlled\n");
    // The bearings π and π - 0.3 both leave by end 1 and 0 leaves alone by end 0, so only end 1 is
    // a junction.
    cNode* hub = Hub({0.0, std::numbers::pi, std::numbers::pi - 0.3});
    ASSERT_TRUE(hub->IsJunctionEnd(1));
    auto* indicator = new cPointIndicator(&Document(), Base, Base);
    EXPECT_EQ(indicator->GetTypeName(), "PointInd");
    EXPECT_EQ(indicator->GetSignalTypeName(), "PILL");
    EXPECT_FALSE(indicator->UsesDefaultType());
    EXPECT_EQ(indicator->GetUpDn(), 1);
    EXPECT_TRUE(indicator->IsOn());

    // These bits are set beforehand to show that an update rewrites 0x4000 alone: the aspect
    // alternates between 0x5c00 and 0x1c00.
    indicator->SetCaution(true);
    indicator->SetShuntBit(true);
    indicator->SetCaution2Bit(true);
    const std::uint16_t untouched = 0x1000 | 0x0400 | 0x0800;
    struct Step
    {
        std::uint8_t defaultSlot;
        std::uint16_t aspect;
    };
    // The points lie normal while the end's selected slot is the entering
    // connection's default one.
    for (const Step& step : {Step{1, 0x4000 | untouched}, Step{0, untouched}, Step{1, 0x4000 | untouched}})
    {
        hub->GetConnection(0, 0)->defaultSlot = step.defaultSlot;
        indicator->PeriodicUpdate(nullptr);
        EXPECT_EQ(indicator->GetAspect(), step.aspect) << int{step.defaultSlot};
    }
    EXPECT_EQ(indicator->OnTrain(nullptr, 1, 1, nullptr), 0);
    EXPECT_EQ(indicator->GetAspect(), 0x4000 | untouched);
}

TEST_F(PointIndicatorTest, AtAPlainNodeItFacesDown)
{
    Hub({0.0, std::numbers::pi});
    auto* indicator = new cPointIndicator(&Document(), Base, Base);
    EXPECT_EQ(indicator->GetUpDn(), 0);
    // A direction set by hand does not last, since the update works it out again from the node.
    indicator->SetUpDn(1);
    indicator->PeriodicUpdate(nullptr);
    EXPECT_EQ(indicator->GetUpDn(), 0);
    EXPECT_EQ(indicator->GetAspect(), 0);
}

TEST_F(PointIndicatorTest, ClosingThePageKeepsAKnownTypeAndFacesTheJunctionAgain)
{
    AddType("PILL", "set controlled\n");
    AddType("Disc", "set shunt\n");
    Hub({0.0, std::numbers::pi, std::numbers::pi - 0.3});
    auto* indicator = new cPointIndicator(&Document(), Base, Base);
    EXPECT_EQ(indicator->OpenPage(), "PILL");

    indicator->SetUpDn(0);
    // The type is known here, so it is the false flag that keeps it from being taken.
    indicator->ClosePage("Disc", false);
    EXPECT_EQ(indicator->GetSignalTypeName(), "PILL");
    EXPECT_EQ(indicator->GetUpDn(), 1) << "faces the junction whatever closed the page";

    indicator->ClosePage("No Such Lamp", true);
    EXPECT_EQ(indicator->GetSignalTypeName(), "PILL") << "an unknown name keeps the lamps it has";
    indicator->ClosePage("Disc", true);
    EXPECT_EQ(indicator->GetSignalTypeName(), "Disc");
    EXPECT_FALSE(indicator->UsesDefaultType());
}

} // namespace
