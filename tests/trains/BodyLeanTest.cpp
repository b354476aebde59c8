/*
 * Checks the lean that UpdateBodyLean works out from the two bogie points and the time of the
 * tick. It compares the heading of the bogies with the one kept from the tick before, so each test
 * calls it once to settle a heading, then sets the lean angles by hand and calls it again. What is
 * left in GetModelState() then comes from the second tick alone.
 */
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// Bogies 10 m apart, the front one `sideways` metres off the line north.
void Lay(CTrain& vehicle, float sideways)
{
    vehicle.SetBogiePoint(0, sideways, 10.0f, 0.0f);
    vehicle.SetBogiePoint(1, 0.0f, 0.0f, 0.0f);
}

// Standing straight, then the front bogie swung aside in a tick of dt.
float LeanAfterTurn(float dt, bool reversed)
{
    CTrain vehicle;
    vehicle.SetVehicleReversed(reversed);
    Lay(vehicle, 0.0f);
    vehicle.UpdateBodyLean(0.1f);
    // The settling tick may leave a lean of its own; clearing the angles keeps it out of the
    // result.
    vehicle.GetModelState().tiltAngle = 0.0f;
    vehicle.GetModelState().angle2 = 0.0f;
    vehicle.GetModelState().angle3 = 0.0f;
    Lay(vehicle, 0.1f);
    vehicle.UpdateBodyLean(dt);
    return vehicle.GetModelState().tiltAngle;
}

TEST(BodyLeanTest, TheBodyLeansIntoTheTurnAndATickWithoutTimeTurnsNothing)
{
    const float forward = LeanAfterTurn(0.1f, false);
    EXPECT_NE(forward, 0.0f);
    EXPECT_TRUE(std::isfinite(forward));
    // The same turn has to tilt a reversed vehicle by the same amount the other way.
    EXPECT_FLOAT_EQ(LeanAfterTurn(0.1f, true), -forward);
    EXPECT_EQ(LeanAfterTurn(0.0f, false), 0.0f);

    // The heading of the tick without time is kept: the next tick sees no
    // turn.
    CTrain vehicle;
    Lay(vehicle, 0.0f);
    vehicle.UpdateBodyLean(0.1f);
    Lay(vehicle, 0.1f);
    vehicle.UpdateBodyLean(0.0f);
    // Cleared so that the last tick can only show a turn it still sees itself.
    vehicle.GetModelState().tiltAngle = vehicle.GetModelState().angle2 = vehicle.GetModelState().angle3 =
        0.0f;
    vehicle.UpdateBodyLean(0.1f);
    EXPECT_EQ(vehicle.GetModelState().tiltAngle, 0.0f);
}

TEST(BodyLeanTest, ALeanThatIsNoNumberOrOutOfRangeStartsAgainFromUpright)
{
    CTrain vehicle;
    Lay(vehicle, 0.0f);
    vehicle.UpdateBodyLean(0.1f);
    cModelState& state = vehicle.GetModelState();
    // NaN fails every ordered comparison, so a plain range check would miss it.
    state.tiltAngle = std::nanf("");
    state.angle2 = 150.0f;
    state.angle3 = -200.0f;
    vehicle.UpdateBodyLean(0.1f);
    EXPECT_EQ(state.tiltAngle, 0.0f);
    EXPECT_EQ(state.angle2, 0.0f);
    EXPECT_EQ(state.angle3, 0.0f);
}

TEST(BodyLeanTest, ANeighboursSwayPullsTheBodyTheWayTheNeighbourFaces)
{
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "same way round");
        auto front = std::make_unique<CTrain>();
        auto* rear = new CTrain();
        front->SetNextVehicle(rear);
        rear->SetPrevVehicle(front.get());
        rear->SetVehicleReversed(reversed);
        Lay(*front, 0.0f);
        Lay(*rear, 0.0f);
        rear->UpdateBodyLean(ViewTickSeconds);
        rear->GetModelState().tiltAngle = rear->GetModelState().angle2 = rear->GetModelState().angle3 = 0.0f;
        // One view tick passes on a quarter of the neighbour's sway, 0.4 to 0.1, with the sign
        // turned when the rear vehicle is reversed.
        front->GetModelState().angle3 = 0.4f;
        rear->UpdateBodyLean(ViewTickSeconds);
        EXPECT_FLOAT_EQ(rear->GetModelState().angle3, reversed ? -0.1f : 0.1f);
    }
}

} // namespace
