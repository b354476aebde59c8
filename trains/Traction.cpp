/*
 * Computes tractive effort, meter readings and boiler state for one vehicle from its stock figures
 * and the train's motion. The functions keep nothing between calls: slip ratio, revolutions, notch
 * and boiler state come in as arguments and go back in the result, for the caller to pass in
 * again. Electric and diesel efforts leave here unlimited and unsigned by direction, to go through
 * the adhesion limit and then the selector, while steam applies its own adhesion limit.
 */
#include "trains/Traction.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double Gravity = 9.8;
constexpr double Pi = 3.141592653589793;

double AdhesionWeight(const StockDynamics& stock)
{
    // A tractive weight below 100 counts as not given, and the whole mass then presses on the
    // driven wheels.
    return stock.tractiveWeight < 100.0f ? static_cast<double>(stock.massKg) : stock.tractiveWeight;
}

// Wheels already slipping grip far less.
double AdhesionFactor(float slipRatio)
{
    // A ratio above 1 means the last effort exceeded the limit. The limit then drops to 30 % of
    // its value, so the effort must come down well below the point where slipping began before the
    // wheels grip again.
    return slipRatio > 1.0f ? 0.075 : 0.25;
}

// Notch positions of the direction selector.
constexpr int SelectorOff = 0;
constexpr int SelectorReverse = 1;
constexpr int SelectorNeutral = 2;

int SelectorPosition(int selector)
{
    // Rounds to the nearest of four notches 33 apart: 0 to 15 is off, 16 to 48 reverse, 49 to 81
    // neutral and 82 upwards forward. The 75 that CTrain::Reverse sets is thus neutral.
    return (selector + 17) / 33;
}

} // namespace

AdhesionResult LimitEffortByAdhesion(const StockDynamics& stock, bool simpleBrake, float slipRatio,
                                     double effort)
{
    if (simpleBrake || stock.roadVehicle)
        return {effort, 0.0f};
    const double limit =
        static_cast<float>(AdhesionWeight(stock) * AdhesionFactor(slipRatio) * Gravity) / 1000.0;
    // The ratio uses the effort asked for, not the reduced one, so that it can exceed 1 and mark
    // the slip for the next call.
    AdhesionResult result{effort, effort == 0.0 ? 0.0f : static_cast<float>(effort / limit)};
    // With 80000 kg the limit is 196 kN: an effort of 250 becomes 196 with slip protection and
    // 1.96 without. Negative efforts never exceed the limit, so the selector has to come after
    // this step.
    if (effort > limit)
        result.effort = stock.slipProtection ? limit : limit / 100.0;
    return result;
}

ElectricEffortResult ElectricEffort(const StockDynamics& stock, const TrainMotion& train)
{
    ElectricEffortResult result;
    if (stock.maxSpeed == 0.0f)
        return result;
    const double power = train.Control(CabControl::Power);
    const double v = train.speed;
    if (stock.tractiveEffortKn != 0)
    {
        result.effort = stock.tractiveEffortKn * power / 100.0;
        result.power = result.effort * v;
        // Above the speed where the effort would take more than the rated
        // power, the power holds and the effort falls with the speed.
        if (stock.powerKw < result.power)
        {
            // At 200 kN and 2000 kW, a speed of 20 would need 4000 kW, so the effort falls to 100
            // kN. The control scales the effort but not this cap.
            result.power = stock.powerKw;
            result.effort = result.power / v;
        }
    }
    else
    {
        // The added 1 keeps the divisor from zero at standstill: 1000 kW at full power gives 1000
        // there and 100 at a speed of 9.
        result.effort = stock.powerKw * power / ((1.0 + v) * 100.0);
        result.power = result.effort * v;
    }
    result.effortReadout = v == 0.0 ? 0.0 : result.power / v;
    return result;
}

double ApplyDirectionSelector(const StockDynamics& stock, int selector, double effort)
{
    if (!stock.masterController)
        return effort;
    switch (SelectorPosition(selector))
    {
    case SelectorOff:
    case SelectorNeutral:
        return 0.0;
    case SelectorReverse:
        return -effort;
    default:
        return effort;
    }
}

SteamEffortResult SteamEffort(const StockDynamics& stock, const TrainMotion& train, bool simpleBrake,
                              float slipRatio, float boilerPressure)
{
    const double regulator = train.Control(CabControl::Power) / 100.0;
    const double cutOff = train.Control(CabControl::CutOff) / 100.0;
    const double v = train.speed;
    // Superheat and expansion are factors, so a missing figure counts as 1 and does not wipe out
    // the product.
    const double superheat = std::max(stock.superheat, 1.0f);
    const double expansion = stock.expansion > 0.0f ? stock.expansion : 1.0f;

    SteamEffortResult result;
    const double admission = boilerPressure * regulator * stock.pistonArea * cutOff * superheat;
    const double loss = expansion * cutOff * v * v;
    result.expansionLoss = static_cast<float>(loss);
    // The loss is a share of the admission and grows with the square of the speed. At 0.5 half the
    // effort is left; above 1 the result turns negative and is raised to 0 below.
    double effort =
        stock.driverToStroke != 0.0f ? (admission - loss * admission) / stock.driverToStroke : 0.0;
    effort = std::trunc(stock.cylinders) * effort / 1.44;
    effort = std::max(effort, 0.0);

    if (!simpleBrake)
    {
        // Newtons here; steam has no slip protection.
        const double limit = AdhesionWeight(stock) * AdhesionFactor(slipRatio) * Gravity;
        result.slipRatio = effort == 0.0 ? 0.0f : static_cast<float>(effort / limit);
        if (effort > limit)
            effort = limit / 100.0;
    }
    result.effort = effort / 1000.0;
    // A NaN gets this far because std::max returns its first argument when the comparison fails;
    // with the arguments swapped it would become 0. Other efforts are at least 0 here, so -1 stays
    // distinct.
    if (std::isnan(result.effort))
        result.effort = -1.0;
    return result;
}

DieselMechanicalResult DieselMechanicalEffort(const StockDynamics& stock, const TrainMotion& train,
                                              float revolutions, float dt)
{
    const double power = train.Control(CabControl::Power);
    const double v = train.speed;
    const int lever = train.Control(CabControl::GearLever);

    // The lever's travel is split evenly among the gears; a stock with fewer
    // than two gears has nothing to split and stays in its first.
    const int gears = TruncatedInt(stock.gearCount);
    const int step = gears > 1 ? std::max(100 / (gears - 1), 1) : 0;
    // Adding half a step rounds to the nearest gear: five gears give a step of 25, so lever 37 is
    // gear 1 and lever 38 is gear 2.
    const int gear = step > 0 ? (lever + step / 2) / step : 0;
    const double ratio = stock.GearRatio(gear);

    double rpm = 60.0 * v * ratio;
    double smoothing = 0.1;
    if (ratio == 0.0)
    {
        rpm = stock.idleRpm;
        smoothing = 0.03;
    }
    const double percent = stock.maxRpm != 0.0f ? rpm * 100.0 / stock.maxRpm : 0.0;

    DieselMechanicalResult result;
    // The engine's speed closes on the lever's by a share each view tick.
    const int ticks = ViewTicksIn(dt);
    // Compounds the share so that one long step ends where several single ticks would: two ticks
    // at 0.1 give 0.19, not 0.2.
    const double share = ticks == 1 ? smoothing : 1.0 - std::pow(1.0 - smoothing, ticks);
    result.revolutions = static_cast<float>((1.0 - share) * revolutions + share * percent);

    double torque = stock.powerKw * power / 100.0;
    // Near standstill the division would send the torque towards infinity, so up to 10 rpm it is
    // left out.
    if (rpm > 10.0)
        torque = 9.5488 * torque / rpm;
    double effort = stock.driverDiameter * Pi * torque * ratio;

    // Away from its best band the engine pulls less.
    const double bandMiddle = stock.changeDownRpm + (stock.changeUpRpm - stock.changeDownRpm) * 0.25;
    const double deviation = std::fabs(percent - bandMiddle) / (5.0 * stock.maxRpm);
    result.effort = effort / (deviation + 1.0);
    return result;
}

double KeepPlausibleEffort(double effort)
{
    // Returns the effort itself or 0. A NaN fails both comparisons and so becomes 0 as well.
    return effort > -100.0 && effort < 99999.0 ? effort : 0.0;
}

ElectricMeters UpdateElectricMeters(const StockDynamics* headStock, const TrainMotion& train, float notch,
                                    float dt)
{
    const int power = train.Control(CabControl::Power);
    ElectricMeters meters;
    meters.notch = notch + (static_cast<float>(power) - notch) * dt / 2.0f;
    const float speedPercent =
        train.maxSpeed != 0.0f ? std::fabs(train.speed) * 100.0f / train.maxSpeed : 0.0f;
    // The small addend avoids a division by zero at standstill, where any real notch reads 100.
    // Notch 50 at 25 % speed reads about 20.
    meters.ammeter = std::clamp(meters.notch * 10.0f / (speedPercent + 0.001f), 0.0f, 100.0f);
    if (headStock != nullptr && headStock->masterController)
    {
        const int position = SelectorPosition(train.Control(CabControl::Direction));
        // Clears the notch too, so a caller passing it back sees it build up from 0 again.
        if (position == SelectorOff || position == SelectorNeutral)
            meters = {};
    }
    return meters;
}

SteamBoiler UpdateBoiler(const StockDynamics& stock, const TrainMotion& train, SteamBoiler boiler, float dt)
{
    const double regulator = train.Control(CabControl::Power) / 100.0;
    const double cutOff = train.Control(CabControl::CutOff) / 100.0;
    const double v = train.speed;
    const double superheat = std::max(stock.superheat, 1.0f);

    // Steam drawn per tick: cylinder volume times the strokes the driving
    // wheels make; wheels of no size make none.
    const double strokes = stock.driverDiameter != 0.0f
                               ? std::trunc(stock.cylinders) * v / (stock.driverDiameter * 3.141) * 2.0
                               : 0.0;
    const double use = stock.stroke * stock.pistonArea * cutOff / superheat * strokes * dt * regulator;

    const double volume = stock.boilerVolume;
    double pressure = boiler.pressure;
    double fire = boiler.fire;
    if (volume != 0.0)
    {
        // The order matters: the draw lowers the pressure and livens the fire, the fire is held to
        // its range, and only that value reheats the boiler. Without a volume, neither the draw
        // nor the fire touches the pressure.
        pressure = pressure * volume / (volume + use / 50.0);
        fire += use / volume * 3.0;
    }
    fire -= dt / 8.0;
    fire = std::clamp(fire, 60.0, 100.0);
    // The fire counts twice, so at 100 it heats about 2.8 times as strongly as at 60.
    if (volume != 0.0)
        pressure += fire * (dt * 0.65 * stock.grateArea * fire) / volume;
    pressure = std::max(std::min(pressure, static_cast<double>(stock.maxPressure)), 0.0);
    return {static_cast<float>(pressure), static_cast<float>(fire)};
}
