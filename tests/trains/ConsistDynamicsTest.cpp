/*
 * Checks the force model that changes a train's speed from tick to tick. StepConsistDynamics works
 * on a whole consist, and the tests also call the single force functions, UpdateControls and
 * IntegrateSpeed on their own. Forces are in kN and masses in kg. Each vehicle points at a
 * StockDynamics and keeps its readings as parameters, while the speed, mass and controls of the
 * train sit in TrainMotion. A vehicle without stock is allowed and gets fixed answers.
 */
#include "trains/ConsistDynamics.h"

#include "tests/trains/TestStocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Gives a vehicle with its brakes off: Reservoir and LocoBrake brake as they fall below 100, and a
// pipe at 0 puts the brakes on. The vehicle keeps only a pointer to the stock, so the stock must
// outlive it, and a test that changes the stock afterwards changes the vehicle too.
VehicleDynamics Released(const StockDynamics& stock)
{
    VehicleDynamics vehicle;
    vehicle.stock = &stock;
    vehicle.Param(VehicleParam::Reservoir) = 100.0f;
    vehicle.Param(VehicleParam::BrakePipe) = 105.0f;
    vehicle.Param(VehicleParam::LocoBrake) = 100.0f;
    return vehicle;
}

// 1 m/s each view tick whatever the forces (a run-ahead second holds
// forty), never past the train's maximum speed: on a closed ring such a
// train would otherwise gather speed for ever.
TEST(ConsistDynamicsTest, MasslessTrainGainsOneMetrePerSecondAViewTickUpToItsMaximum)
{
    struct Case
    {
        float dt;
        float maxSpeed;
        float speed;
        float after;
    };
    const Case cases[] = {
        {ViewTickSeconds, 60.0f, 3.0f, 4.0f},
        {1.0f, 60.0f, 3.0f, 43.0f},
        {1.0f, 25.0f, 3.0f, 25.0f},
        {ViewTickSeconds, 25.0f, 25.0f, 25.0f},
        {ViewTickSeconds, 25.0f, 30.0f, 30.0f}, // already faster: kept, not cut
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dt << " s, max " << c.maxSpeed << ", from " << c.speed);
        // The mass is left unset, which makes the train massless, so the forces passed below must
        // have no effect. 1 s holds 40 view ticks and takes 3 m/s to 43, or only to 25 where that
        // is the maximum.
        TrainMotion train;
        train.speed = c.speed;
        train.maxSpeed = c.maxSpeed;
        VehicleDynamics head;
        IntegrateSpeed(train, head, {c.dt, 10}, {500.0, 20.0, 900.0, -40.0});
        EXPECT_FLOAT_EQ(train.speed, c.after);
        // The copy holds the speed from before the step.
        EXPECT_FLOAT_EQ(head.Param(VehicleParam::SpeedCopy), c.speed);
    }
}

TEST(ConsistDynamicsTest, RetardingForcesStopTheTrainButNeverReverseIt)
{
    struct Case
    {
        float speed;
        ForceSums forces;
        float after;
    };
    // 100 t, 0.1 s: 10 kN change the speed by 0.01 m/s.
    const Case cases[] = {
        {5.0f, {0.0, 10.0, 0.0, 0.0}, 4.99f},   {0.005f, {0.0, 10.0, 0.0, 0.0}, 0.0f},
        {-5.0f, {0.0, 10.0, 0.0, 0.0}, -4.99f}, {-0.005f, {0.0, 0.0, 10.0, 0.0}, 0.0f},
        {0.0f, {0.0, 10.0, 10.0, 0.0}, 0.0f},   {0.0f, {30.0, 10.0, 0.0, 0.0}, 0.02f},
        {0.0f, {0.0, 10.0, 0.0, 30.0}, -0.02f}, // rolling back downhill
        {2.0f, {0.0, 0.0, 0.0, -10.0}, 2.01f},
    };
    // The four sums are, in order, a pull, two that act against the motion, and a slope force that
    // pushes backwards when positive. From 0.005 m/s a retarding 10 kN would lead to -0.005, so
    // the speed stops at 0; at a stand, 30 kN of slope less 10 kN of resistance give -0.02.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        TrainMotion train;
        train.totalMass = 100000;
        train.speed = c.speed;
        VehicleDynamics head;
        IntegrateSpeed(train, head, {0.1f, 1}, c.forces);
        EXPECT_NEAR(train.speed, c.after, 1e-6);
    }
}

TEST(ConsistDynamicsTest, CoastingTrainSlowsByResistanceAlone)
{
    const StockDynamics loco = ElectricStock(2000);
    const StockDynamics coach = CoachStock();
    std::vector<VehicleDynamics> vehicles{Released(loco), Released(coach), Released(coach)};
    // The consist points into the vector above, which must not grow while these pointers are in
    // use.
    std::vector<VehicleDynamics*> consist{&vehicles[0], &vehicles[1], &vehicles[2]};
    TrainMotion train;
    train.totalMass = 180000;
    train.speed = 2.0f;
    float last = train.speed;
    // 20000 ticks of 0.1 s bound the loop, so a train that never stops fails the check below
    // instead of hanging the test.
    for (int tick = 0; tick < 20000 && train.speed > 0.0f; ++tick)
    {
        StepConsistDynamics(train, consist, {0.1f, 1});
        EXPECT_LE(train.speed, last);
        last = train.speed;
    }
    EXPECT_EQ(train.speed, 0.0f);
    // One more step at a stand: resistance must not start the train backwards.
    StepConsistDynamics(train, consist, {0.1f, 1});
    EXPECT_EQ(train.speed, 0.0f);
}

TEST(ConsistDynamicsTest, PoweredTrainAcceleratesAndHeadKeepsTheLargestSlip)
{
    const StockDynamics loco = ElectricStock(2000);
    const StockDynamics coach = CoachStock();
    std::vector<VehicleDynamics> vehicles{Released(loco), Released(coach), Released(loco)};
    std::vector<VehicleDynamics*> consist{&vehicles[0], &vehicles[1], &vehicles[2]};
    TrainMotion train;
    train.totalMass = 210000;
    train.maxSpeed = 40.0f;
    train.speed = 5.0f;
    // The effort at full power is the power divided by the speed plus one, hence the 6 below for a
    // speed of 5.
    train.controls[CabControl::Power] = 100;
    StepConsistDynamics(train, consist, {0.1f, 1});
    EXPECT_GT(train.speed, 5.0f);
    // Each loco: 2000 kW / 6 = 333 kN against 196 kN of adhesion.
    EXPECT_GT(vehicles[2].Param(VehicleParam::SlipRatio), 1.0f);
    // The ratio is about 333 / 196 = 1.7. Both locos reach it, so the head must show the same
    // figure as the last vehicle.
    EXPECT_FLOAT_EQ(vehicles[0].Param(VehicleParam::SlipRatio), vehicles[2].Param(VehicleParam::SlipRatio));
    // The readout is effort times speed: 333.3 kN x 5 m/s = 1667 kW.
    EXPECT_NEAR(vehicles[0].Param(VehicleParam::PowerReadout), 2000.0f / 6.0f * 5.0f, 1e-2);
}

// Every vehicle answers the same drag and brake figures.
class FixedForceAnswers final : public VehicleForceHandlers
{
public:
    FixedForceAnswers(double drag, double brake) : drag_(drag), brake_(brake) {}
    bool Has(std::size_t) const override { return true; }
    // Below zero, the kind of answer with which Drag and Brake leave the built-in figure in force.
    double Acceleration(std::size_t) override { return -1.0; }
    double Drag(std::size_t) override { return drag_; }
    double Brake(std::size_t) override { return brake_; }

private:
    double drag_;
    double brake_;
};

TEST(ConsistDynamicsTest, HandlersReplaceDragAndBrakeUnlessTheyAnswerBelowZero)
{
    const StockDynamics coach = CoachStock();
    // Each call builds a new vehicle and train, so no run inherits brake readings or speed from
    // the one before.
    const auto speedAfter = [&](VehicleForceHandlers* handlers, float brakePipe)
    {
        VehicleDynamics vehicle = Released(coach);
        vehicle.Param(VehicleParam::BrakePipe) = brakePipe;
        VehicleDynamics* consist[] = {&vehicle};
        TrainMotion train;
        train.totalMass = 100000;
        train.speed = 5.0f;
        StepConsistDynamics(train, consist, {0.1f, 1}, handlers);
        return train.speed;
    };
    // A brake pipe at 0 holds the brakes on.
    for (const float pipe : {105.0f, 0.0f})
    {
        SCOPED_TRACE(pipe);
        const float builtIn = speedAfter(nullptr, pipe);
        // If the built-in forces did not slow the coach, the comparisons below could not tell them
        // from an answer of 0.
        ASSERT_LT(builtIn, 5.0f);
        FixedForceAnswers declined(-1.0, -1.0);
        EXPECT_FLOAT_EQ(speedAfter(&declined, pipe), builtIn);
        FixedForceAnswers none(0.0, 0.0);
        EXPECT_FLOAT_EQ(speedAfter(&none, pipe), 5.0f) << "0 is an answer";
        // 100 t, 0.1 s: 10 kN take 0.01 m/s.
        FixedForceAnswers ten(6.0, 4.0);
        // Drag and brake are added: 6 + 4 = 10 kN.
        EXPECT_NEAR(speedAfter(&ten, pipe), 4.99f, 1e-5);
    }
}

TEST(ConsistDynamicsTest, TractionByStockAndAws)
{
    TrainMotion train;
    train.speed = 10.0f;
    train.maxSpeed = 40.0f;
    train.controls[CabControl::Power] = 100;

    VehicleDynamics unbound;
    // Without stock there is no power to work from, and the answer is a fixed 1 kN.
    // ComputeResistance gives 1 kN for such a vehicle as well, so the two cancel.
    EXPECT_EQ(ComputeTraction(train, unbound, unbound, 0.1f), 1.0);

    StockDynamics stock = ElectricStock(2000);
    VehicleDynamics head = Released(stock);
    // 2000 kW / (10 + 1) = 181.8 kN.
    EXPECT_NEAR(ComputeTraction(train, head, head, 0.1f), 2000.0 / 11.0, 1e-6);

    head.Param(VehicleParam::AwsCount) = 7.5f;
    EXPECT_NEAR(ComputeTraction(train, head, head, 0.1f), 2000.0 / 11.0, 1e-6);
    // The count of 7.5 alone changed nothing: it cuts the power only on stock with this switch.
    // The vehicle sees the change through its pointer.
    stock.awsCutsPower = true;
    EXPECT_EQ(ComputeTraction(train, head, head, 0.1f), 0.0);

    // A fresh stock clears the AWS switch, and the vehicle still points at the same object.
    stock = ElectricStock(2000);
    stock.masterController = true; // selector at 66: neutral
    head.Param(VehicleParam::AwsCount) = 0.0f;
    EXPECT_EQ(ComputeTraction(train, head, head, 0.1f), 0.0);

    stock.maxSpeed = 0.0f;
    // The slip must be cleared even when there is no effort, or the old 3 would go on showing.
    head.Param(VehicleParam::SlipRatio) = 3.0f;
    EXPECT_EQ(ComputeTraction(train, head, head, 0.1f), 0.0);
    EXPECT_EQ(head.Param(VehicleParam::SlipRatio), 0.0f);
}

TEST(ConsistDynamicsTest, LeadingSelectorDecidesTheMetersOfEveryElectricVehicle)
{
    TrainMotion train; // selector at 66: neutral
    train.speed = 10.0f;
    train.maxSpeed = 40.0f;
    train.controls[CabControl::Power] = 100;
    StockDynamics plain = ElectricStock(2000);
    StockDynamics fitted = ElectricStock(2000);
    fitted.masterController = true;

    // A vehicle's own selector still decides its effort; only the meters
    // follow the leading one.
    struct Case
    {
        const StockDynamics* head;
        const StockDynamics* trailing;
        bool metersRead;
        bool pulls;
    };
    const Case cases[] = {
        {&plain, &fitted, true, false},
        {&fitted, &plain, false, true},
        {&fitted, &fitted, false, false},
        {nullptr, &fitted, true, false},
    };
    // Plain ahead of fitted reads but does not pull, since the trailing selector is at neutral;
    // fitted ahead of plain pulls with its meters at 0. A head without stock counts as one without
    // a selector.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "head fitted " << (c.head == &fitted) << ", trailing fitted "
                                        << (c.trailing == &fitted));
        VehicleDynamics head = c.head != nullptr ? Released(*c.head) : VehicleDynamics{};
        VehicleDynamics trailing = Released(*c.trailing);
        // Started at 40, so meters that do not read must be brought down, not merely left alone.
        trailing.Param(VehicleParam::Revolutions) = 40.0f;
        const double effort = ComputeTraction(train, head, trailing, 0.5f);
        EXPECT_EQ(trailing.Param(VehicleParam::Revolutions) > 0.0f, c.metersRead);
        EXPECT_EQ(trailing.Param(VehicleParam::Ammeter) > 0.0f, c.metersRead);
        EXPECT_EQ(effort > 0.0, c.pulls);
    }

    // Forward on the leading selector: a trailing vehicle without one reads.
    train.controls[CabControl::Direction] = 100;
    VehicleDynamics head = Released(fitted);
    VehicleDynamics trailing = Released(plain);
    trailing.Param(VehicleParam::Revolutions) = 40.0f;
    ComputeTraction(train, head, trailing, 0.5f);
    // From 40 the reading climbs by 15 in this half second.
    EXPECT_FLOAT_EQ(trailing.Param(VehicleParam::Revolutions), 55.0f);
}

TEST(ConsistDynamicsTest, BrakeForces)
{
    TrainMotion train;
    StockDynamics stock = CoachStock();
    const StockDynamics locoStock = ElectricStock(2000);
    VehicleDynamics head = Released(locoStock);
    VehicleDynamics coach = Released(stock);
    coach.Param(VehicleParam::Reservoir) = 50.0f;
    // The reservoir stands 50 below 100, and each point is worth 0.1 kN here.
    EXPECT_NEAR(ComputeBraking(train, head, coach), 5.0, 1e-9);
    // Braking is kept as a negative slip ratio, measured against the 122.5 kN the wheels hold.
    EXPECT_NEAR(coach.Param(VehicleParam::SlipRatio), -5.0f / 122.5f, 1e-6);

    // The head brakes by the stronger of its train and loco brakes.
    VehicleDynamics loco = Released(stock);
    loco.Param(VehicleParam::Reservoir) = 80.0f;
    loco.Param(VehicleParam::LocoBrake) = 0.0f;
    // The loco brake is 100 points down and the reservoir 20. The loco brake's 10 kN count alone;
    // the two are not added.
    EXPECT_NEAR(ComputeBraking(train, loco, loco), 10.0, 1e-9);

    // Never beyond what the wheels hold.
    coach.brakeFactor = 10.0;
    EXPECT_NEAR(ComputeBraking(train, head, coach), 122.5, 1e-4);
    coach.brakeFactor = 1.0;

    // A simple brake scales by the brake weight, without a limit.
    stock.brakeWeight = 25000.0f;
    coach.Param(VehicleParam::SimpleBrake) = 1.0f;
    EXPECT_NEAR(ComputeBraking(train, head, coach), 2.5, 1e-9);

    stock.brakeWeight = -1.0f;
    EXPECT_EQ(ComputeBraking(train, head, coach), 0.0);

    // Lever-proportional brakes work from the brake control alone.
    stock.brakeWeight = 20000.0f;
    stock.leverBrake = true;
    train.controls[CabControl::Brake] = 70;
    EXPECT_NEAR(ComputeBraking(train, head, coach), 100.0, 1e-9);
    // The reservoir is still at 50, yet a lever at 15 gives no force, so its reading plays no part
    // here.
    train.controls[CabControl::Brake] = 15;
    EXPECT_EQ(ComputeBraking(train, head, coach), 0.0);

    VehicleDynamics unbound;
    // Without stock the braking is 0, unlike traction and resistance with their 1 kN.
    EXPECT_EQ(ComputeBraking(train, head, unbound), 0.0);
}

TEST(ConsistDynamicsTest, ResistanceAndGradient)
{
    const StockDynamics stock = CoachStock();
    VehicleDynamics coach = Released(stock);
    TrainMotion train;
    train.speed = 10.0f;
    // At 10 m/s this comes to about 0.868 kN; the 100 in the formula is the speed squared.
    EXPECT_NEAR(ComputeResistance(train, coach),
                50000.0 * ((10.0 / 9.8787 + 2.5 + 100.0 / 220.78) * 0.004378) / 1000.0, 1e-9);
    EXPECT_EQ(ComputeResistance(train, VehicleDynamics{}), 1.0);

    coach.gradient = 100; // 1 in 100
    // 50 t x 9.8 / 100 = 4.9 kN, and the sign of the gradient carries over to the force.
    EXPECT_NEAR(ComputeGradient(coach), 4.9, 1e-9);
    coach.gradient = -100;
    EXPECT_NEAR(ComputeGradient(coach), -4.9, 1e-9);
    EXPECT_EQ(ComputeGradient(VehicleDynamics{}), 0.0);
}

TEST(ConsistDynamicsTest, ControlStepRunsTheValveOfTheStock)
{
    StockDynamics stock = CoachStock();
    VehicleDynamics head = Released(stock);
    VehicleDynamics coach = Released(stock);
    coach.Param(VehicleParam::SlipRatio) = 2.0f;
    TrainMotion train;
    train.speed = 7.0f;
    train.controls[CabControl::Brake] = 15;

    // In 0.1 s the pipe falls by 1 of the 15 points between 105 and 90, so this brake builds up
    // over many steps.
    UpdateControls(train, head, coach, {0.1f, 1});
    EXPECT_EQ(coach.Param(VehicleParam::SpeedCopy), 7.0f);
    EXPECT_EQ(head.Param(VehicleParam::SpeedCopy), 7.0f);
    EXPECT_EQ(coach.Param(VehicleParam::SlipRatio), 0.0f);
    EXPECT_FLOAT_EQ(coach.Param(VehicleParam::BrakePipe), 104.0f); // self-lapping towards 90

    stock.graduatedBrake = true;
    // Put back to 105 so that a fall would show. The same lever setting of 15 makes graduated
    // stock hold its pipe where it is.
    coach.Param(VehicleParam::BrakePipe) = 105.0f;
    UpdateControls(train, head, coach, {0.1f, 1});
    EXPECT_FLOAT_EQ(coach.Param(VehicleParam::BrakePipe), 105.0f); // lap
}

} // namespace
