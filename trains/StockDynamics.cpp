/*
 * Copies the figures of one stock model into a plain StockDynamics value. The entry's own getters
 * are asked first, then its parameters are looked up by one-byte keys, letters for some and the
 * numbered constants for others. The result holds no reference to the entry, so a later change to
 * the model needs a new read.
 */
#include "trains/StockDynamics.h"

#include "library/LibraryEntry.h"

#include <cstdint>

namespace
{

// One-byte keys of the stock model's parameters.
constexpr std::uint8_t KeyChimney = 1;
constexpr std::uint8_t KeyCombinedLever = 3;
constexpr std::uint8_t KeySlipProtection = 4;
constexpr std::uint8_t KeyGraduatedBrake = 8;
constexpr std::uint8_t KeyMasterController = 12;
constexpr std::uint8_t KeyAwsAcknowledge = 14;
constexpr std::uint8_t KeyBrakeType = 64;
constexpr std::uint8_t KeyChangeUp = 162;
constexpr std::uint8_t KeyChangeDown = 163;
constexpr std::uint8_t KeyChangeDwell = 164;
constexpr std::uint8_t KeyMaxRpm = 165;
// The 76 ratios take keys 180 to 255, the last a byte can hold. A larger GearCount would wrap the
// cast to key 0.
constexpr std::uint8_t KeyFirstGearRatio = 180;

constexpr float SteamTractionCode = 1.0f;
constexpr float DieselMechanicalTractionCode = 2.0f;
constexpr int LeverBrakeType = 3;

} // namespace

StockDynamics ReadStockDynamics(cLibraryEntry& stock)
{
    StockDynamics figures;
    // These load the model when it has not been read, so they come first.
    figures.maxSpeed = stock.GetMaxSpeed();
    figures.powerKw = stock.GetPowerKW();
    figures.massKg = stock.GetMassKG();
    figures.tractiveEffortKn = stock.GetTractiveEffort();

    const auto param = [&stock](std::uint8_t key) { return stock.GetParam(key, 0.0f); };
    const float traction = param('A');
    // Exact comparison works because 1 and 2 have exact float values. Any other code, 0 included,
    // counts as electric.
    figures.traction = traction == SteamTractionCode              ? TractionKind::Steam
                       : traction == DieselMechanicalTractionCode ? TractionKind::DieselMechanical
                                                                  : TractionKind::Electric;
    figures.leverBrake = stock.GetParamInt(KeyBrakeType) == LeverBrakeType;
    figures.slipProtection = param(KeySlipProtection) != 0.0f;
    figures.graduatedBrake = param(KeyGraduatedBrake) != 0.0f;
    figures.masterController = param(KeyMasterController) != 0.0f;
    figures.awsCutsPower = param(KeyAwsAcknowledge) != 0.0f;
    figures.combinedLever = param(KeyCombinedLever) != 0.0f;
    figures.chimney = param(KeyChimney) != 0.0f;
    figures.roadVehicle = stock.isRoad != 0;

    // Both weights are copied as read; the limits of 100 and 10 kilograms are left to the code
    // that uses them.
    figures.tractiveWeight = param('y');
    figures.brakeWeight = param('z');

    // Steam and gear figures are read whatever the traction kind. Letter case matters in the keys:
    // 'k' is the cut-off and 'K' the gear count, 'l' the expansion and 'L' coasting in gear.
    figures.cylinders = param('C');
    figures.driverDiameter = param('e');
    figures.stroke = param('h');
    figures.superheat = param('x');
    figures.maxPressure = param('f');
    figures.boilerVolume = param('v');
    figures.grateArea = param('w');
    figures.pistonArea = param('t');
    figures.driverToStroke = param('u');
    figures.expansion = param('l');
    figures.maxCutOff = param('k');

    figures.gearCount = param('K');
    // Fills every slot without regard to gearCount.
    for (int n = 0; n < StockDynamics::GearCount; ++n)
        figures.gearRatios[static_cast<std::size_t>(n)] =
            param(static_cast<std::uint8_t>(KeyFirstGearRatio + n));
    figures.maxRpm = param(KeyMaxRpm);
    figures.idleRpm = param('M');
    figures.changeUpRpm = param(KeyChangeUp);
    figures.changeDownRpm = param(KeyChangeDown);
    figures.coastInGear = param('L');
    figures.changeDwell = param(KeyChangeDwell);

    // These replace the struct's initial 100 even with 0, so code that divides by a range must
    // expect 0.
    figures.brakeRange = stock.GetControlRange(1);
    figures.cutOffRange = stock.GetControlRange(3);
    return figures;
}
