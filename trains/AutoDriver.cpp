#include "trains/AutoDriver.h"

#include <algorithm>
#include <limits>

namespace
{

// The controls as whole numbers while the driver works them.
struct Controls
{
    int power = 0;
    int brake = 0;
    int cutOff = 0;
    int independentBrake = 0;
    int gearLever = 0;

    bool operator==(const Controls&) const = default;
};

std::uint8_t ToByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 100));
}

// Above 50 the lever takes power, below 50 it brakes.
int CombinedLever(int power, int brake)
{
    return brake > 0 ? 50 - brake / 2 : power / 2 + 50;
}

int StepTowards(int value, int target, int step)
{
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// The brake demand when running faster than the cap: nothing until the pipe
// stands above a level that falls as the excess grows.
double OverspeedPipeLevel(const AutoDriverInputs& in)
{
    return 100.0 - std::min((in.speed - in.cap) * 100.0, 100.0);
}

void DriveSteam(const StockDynamics& stock, Controls& c, const AutoDriverInputs& in)
{
    const double v = in.speed;
    const int maxCutOff = TruncatedInt(stock.maxCutOff);
    if (v > in.cap)
    {
        c.power = c.power <= 5 ? 0 : c.power - 5;
        if (v > in.cap * 1.03)
            c.power = 0;
        const double level = OverspeedPipeLevel(in);
        if (in.brakePipe > level)
            c.brake = TruncatedInt(std::clamp(in.brakePipe - level + 20.0, 0.0, 100.0));
        if (in.cap <= 0.0f)
            c.brake = 100;
        if (v < 0.0)
            c.brake = 75;
        return;
    }

    // Cut-off is shortened as speed rises and as it nears the train's maximum.
    const int speedShare = stock.maxSpeed != 0.0f ? TruncatedInt(v * 50.0 / stock.maxSpeed) : 0;
    int target = 80 - std::max(0, speedShare);
    target = TruncatedInt(target * std::min(static_cast<double>(in.maxSpeed) - v, 1.0));
    target = std::clamp(std::min(target, maxCutOff), 0, 100);
    c.cutOff = StepTowards(c.cutOff, target, 1);

    if (v < in.cap - 0.3 || in.cap < 0.5f)
    {
        if (in.slipRatio < 0.95f)
            c.power = std::min(c.power + 1, 100);
        else
            c.power += c.power <= 5 ? 1 : -1;
    }
    else if ((in.cap - v) * 50.0 < c.power)
    {
        c.power -= 1;
        if (c.cutOff < maxCutOff)
            c.cutOff += 1;
    }
    if (v < 0.0)
        c.brake = 75;
}

void DriveOther(const StockDynamics& stock, Controls& c, const AutoDriverInputs& in)
{
    const double v = in.speed;
    if (v >= in.cap)
    {
        c.power = 0;
        const double level = OverspeedPipeLevel(in);
        if (in.brakePipe > level)
        {
            const int demand = TruncatedInt(std::clamp((in.brakePipe - level) * 5.0 + 20.0, 0.0, 100.0));
            c.brake = (c.brake + demand) / 2;
        }
        else if (in.brakePipe >= level - 5.0)
        {
            c.brake = 1;
        }
        if (in.cap <= 0.0f)
            c.brake = 100;
        if (in.singleVehicle)
            c.independentBrake = c.brake;
        if (v < 0.0)
            c.brake = 75;
        return;
    }

    // Power is aimed at `ceiling`, rising only while at or below `rise`.
    int ceiling = TruncatedInt(std::clamp((in.cap - v) * 100.0, 0.0, 100.0));
    int rise = TruncatedInt(std::clamp((in.cap - 1.0 - v) * 100.0, 0.0, 100.0));
    if (in.slipRatio > 0.2f)
    {
        ceiling = std::max(std::min(ceiling, TruncatedInt(c.power / in.slipRatio)), 0);
        rise = ceiling - 1;
    }
    // While the brakes still release, power follows the reservoir.
    if (!in.simpleBrake && in.reservoir < 90.0f && ceiling > 20)
    {
        ceiling = TruncatedInt(in.reservoir) / 5 + 20;
        c.power = ceiling;
        rise = ceiling - 1;
    }
    if (ceiling < c.power)
        c.power -= 1;
    else if (c.power <= rise && rise > 0)
        c.power += 1;
    c.power = std::min(c.power, 100);

    // A graduated valve laps once every reservoir is charged and releases
    // until then, so that they recharge.
    c.brake = stock.graduatedBrake && in.reservoirsCharged ? 20 : 0;
    if (v < -0.5)
        c.brake = 100;
}

// The gear whose engine speed lies in the change band, the last such in gear
// order; else the one nearest to the band.
int GearForSpeed(const StockDynamics& stock, int gears, double down, double up, double v, int current)
{
    int inBand = -1;
    int nearest = -1;
    double nearestGap = std::numeric_limits<double>::infinity();
    for (int gear = 0; gear < gears; ++gear)
    {
        const double ratio = stock.GearRatio(gear);
        if (ratio <= 0.0)
            continue;
        const double rpm = stock.maxRpm != 0.0f ? ratio * v * 60.0 * 100.0 / stock.maxRpm : 0.0;
        if (down <= rpm && rpm <= up)
        {
            inBand = gear;
            continue;
        }
        const double gap = rpm < down ? down - rpm : rpm - up;
        if (gap < nearestGap)
        {
            nearestGap = gap;
            nearest = gear;
        }
    }
    return inBand >= 0 ? inBand : nearest >= 0 ? nearest : current;
}

// One view tick of `tickLength` seconds at the gear lever. `changingTo` is
// the gear the lever is on its way to, or NoGearChange.
void ChangeGear(const StockDynamics& stock, Controls& c, float& dwell, int& changingTo,
                const AutoDriverInputs& in, float tickLength)
{
    c.gearLever = std::min(c.gearLever, 100);
    // With fewer than two gears there is nothing to change to.
    const int gears = std::min(TruncatedInt(stock.gearCount), StockDynamics::GearCount);
    if (gears < 2)
        return;
    int neutral = 0;
    while (neutral < gears && stock.GearRatio(neutral) > 0.0f)
        ++neutral;
    if (neutral == gears)
        neutral = 0;
    // The gear the lever selects, read as the engine reads it: the nearest
    // gear position. Cutting the fraction off would read a lever resting on
    // its gear's position as the gear below whenever the gears do not divide
    // the travel evenly, and walk it down a gear every tick.
    const int current = ((gears - 1) * c.gearLever + 50) / 100;
    const double toPercent = stock.maxRpm != 0.0f ? 100.0 / stock.maxRpm : 0.0;
    const double up = stock.changeUpRpm * toPercent;
    const double down = stock.changeDownRpm * toPercent;

    // A lever on its way to a gear goes on to it: deciding again from a
    // lever half way there, read as the nearer gear, could send it back.
    int wanted = current;
    if (changingTo >= 0 && changingTo < gears)
    {
        wanted = changingTo;
    }
    else if (c.power == 0 && dwell <= 0.0f)
    {
        const int coastGear = TruncatedInt(stock.coastInGear);
        wanted = coastGear > 0 && in.speed > 5.0f ? coastGear : neutral;
    }
    else if (c.power > 0 && (in.revolutions < down || in.revolutions > up))
    {
        wanted = GearForSpeed(stock, gears, down, up, in.speed, current);
    }

    // The lever moves a step each view tick, each step starting the dwell
    // afresh: the change is over a dwell after the lever reaches its gear.
    const int target = wanted * 100 / (gears - 1);
    if (c.gearLever != target)
    {
        c.gearLever = StepTowards(c.gearLever, target, 5);
        dwell = stock.changeDwell;
    }
    changingTo = c.gearLever != target ? wanted : NoGearChange;
    if (dwell > 0.0f)
    {
        c.power /= 2;
        dwell -= tickLength;
    }
    // The stock file's dwell is any number: one outside 0 to 10 s, or none
    // at all, ends at once.
    if (!(dwell >= 0.0f && dwell <= 10.0f))
        dwell = 0.0f;
}

} // namespace

AutoDriverInputs AutoDriverInputs::For(const TrainMotion& train,
                                       std::span<const VehicleDynamics* const> vehicles, float cap, float dt)
{
    AutoDriverInputs in;
    in.speed = train.speed;
    in.cap = cap;
    in.maxSpeed = train.maxSpeed;
    in.dt = dt;
    in.singleVehicle = vehicles.size() == 1;
    in.reservoirsCharged = std::all_of(vehicles.begin(), vehicles.end(),
                                       [](const VehicleDynamics* vehicle)
                                       { return vehicle->Param(VehicleParam::Reservoir) >= 100.0f; });
    if (!vehicles.empty())
    {
        const VehicleDynamics& head = *vehicles.front();
        in.reservoir = head.Param(VehicleParam::Reservoir);
        in.brakePipe = head.Param(VehicleParam::BrakePipe);
        in.slipRatio = head.Param(VehicleParam::SlipRatio);
        in.revolutions = head.Param(VehicleParam::Revolutions);
        in.simpleBrake = head.Param(VehicleParam::SimpleBrake) != 0.0f;
    }
    return in;
}

AutoDriverState DriveAutomatically(const StockDynamics& stock, AutoDriverState state,
                                   const AutoDriverInputs& in)
{
    CabControls& bytes = state.controls;
    Controls c;
    c.power = bytes[CabControl::Power];
    c.cutOff = bytes[CabControl::CutOff];
    c.independentBrake = bytes[CabControl::IndependentBrake];
    c.gearLever = bytes[CabControl::GearLever];

    // The driver's hand moves a step each view tick: a longer tick takes
    // the steps of every view tick in it, the train's state as it was. The
    // brake is decided afresh each view tick.
    const bool steam = stock.traction == TractionKind::Steam;
    const bool geared = stock.traction == TractionKind::DieselMechanical;
    const int ticks = ViewTicksIn(in.dt);
    const float tickLength = in.dt / static_cast<float>(ticks);
    for (int tick = ticks; tick > 0; --tick)
    {
        c.brake = 0;
        const Controls before = c;
        const float dwellBefore = state.gearDwell;
        if (steam)
            DriveSteam(stock, c, in);
        else
            DriveOther(stock, c, in);
        if (geared)
            ChangeGear(stock, c, state.gearDwell, state.gearChangingTo, in, tickLength);
        if (c == before && state.gearDwell == dwellBefore)
            break;
    }
    if (!geared)
        c.gearLever = 0;

    if (!steam)
    {
        const int speedShare = in.maxSpeed != 0.0f ? TruncatedInt((in.speed - 3.0) * 50.0 / in.maxSpeed) : 0;
        c.cutOff = 80 - std::max(0, speedShare);
        if (stock.chimney && c.power > 0 && c.power < 100)
            c.cutOff = c.power * (c.cutOff - 30) / 100 + 30;
    }

    bytes[CabControl::Power] = ToByte(c.power);
    bytes[CabControl::Brake] = ToByte(c.brake);
    bytes[CabControl::CutOff] = ToByte(c.cutOff);
    bytes[CabControl::IndependentBrake] = ToByte(c.independentBrake);
    bytes[CabControl::GearLever] = ToByte(c.gearLever);
    if (stock.combinedLever)
        bytes[CabControl::CombinedLever] = ToByte(CombinedLever(c.power, c.brake));
    return state;
}

void RunAutoDriver(TrainMotion& train, std::span<VehicleDynamics* const> vehicles, float cap, float dt,
                   const std::function<void()>& setControls)
{
    if (vehicles.empty())
        return;
    VehicleDynamics& head = *vehicles.front();
    static const StockDynamics noStock;
    const StockDynamics& stock = head.stock != nullptr ? *head.stock : noStock;
    const AutoDriverInputs in = AutoDriverInputs::For(
        train, std::span<const VehicleDynamics* const>(vehicles.data(), vehicles.size()), cap, dt);
    const AutoDriverState state = DriveAutomatically(
        stock, {train.controls, head.Param(VehicleParam::GearDwell), train.gearChangingTo}, in);
    train.controls = state.controls;
    head.Param(VehicleParam::GearDwell) = state.gearDwell;
    train.gearChangingTo = state.gearChangingTo;
    if (setControls)
    {
        setControls();
        CabControls& bytes = train.controls;
        if (stock.combinedLever)
            bytes[CabControl::CombinedLever] =
                ToByte(CombinedLever(bytes[CabControl::Power], bytes[CabControl::Brake]));
    }
}
