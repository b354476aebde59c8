/*
 * Builds the text lines of the cab display for one vehicle in two stages. ReadCabReadings collects
 * values from the vehicle, its stock, its head and the document into a CabReadings;
 * CabDisplayLines then formats from that struct alone, so it touches no train or layout.
 * Quantities stay in metres, metres per second and pascals until they are formatted, where the
 * metric flag picks the units. Readings that may not exist are optional or keep a default, and the
 * formatter drops their lines.
 */
#include "trains/CabDisplay.h"

#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Link.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double DisplayMetresPerSecondPerMph = 0.44704;
constexpr double PascalsPerPsi = 6894.75728;

// Stock parameter keys.
constexpr std::uint8_t SteamEngineKey = 2;
constexpr std::uint8_t CombinedControlKey = 3;
constexpr std::uint8_t SlipProtectionKey = 4;
constexpr std::uint8_t SelfLapBrakeOffKey = 8;
constexpr std::uint8_t MasterControllerKey = 12;
constexpr std::uint8_t GearLabelsKey = 15;
constexpr std::uint8_t DieselMechanicalKey = 65;
constexpr std::uint8_t GearPositionsKey = 75;
constexpr int DieselMechanicalValue = 2;

// Cab controls and train parameters.
constexpr int PowerControl = 0;
constexpr int BrakeControl = 1;
constexpr int CutOffControl = 3;
constexpr int CombinedControl = 5;
constexpr int MasterControl = 6;
constexpr int GearControl = 8;
constexpr int BrakePressure1 = 1;
constexpr int BrakePressure2 = 2;
constexpr int ShuntDistance = 4;
constexpr int RackMode = 5;
constexpr int WheelSlip = 6;
constexpr int EngineRevolutions = 7;
constexpr int BoilerPressure = 8;

// A vehicle without stock reads 0 for each key, the same default as a key the stock does not set,
// so callers need no null check of their own.
float StockParam(const CTrain& vehicle, std::uint8_t key)
{
    const cLibraryEntry* stock = vehicle.GetLibraryEntry();
    return stock != nullptr ? stock->GetParam(key, 0.0f) : 0.0f;
}

// Takes a pointer so that a missing neighbour can be passed straight in and counts as not steam.
bool IsSteam(const CTrain* vehicle)
{
    return vehicle != nullptr && StockParam(*vehicle, SteamEngineKey) != 0.0f;
}

std::string BrakeLine(const CabReadings& readings)
{
    const int setting = readings.controls[BrakeControl];
    const double p1 = readings.parameters[BrakePressure1], p2 = readings.parameters[BrakePressure2];
    if (readings.selfLappingBrake)
        return platform::Format("Brake: %2d%% (%.0f/%.0f)", setting, p1, p2);
    std::string name;
    // Exactly 20 is Lap. Above it the tens over 20 are shown, rounded down: 55 gives "Apply  3"
    // and 80 gives "Apply  6", while 81 is already Full.
    if (setting < 20)
        name = "Release";
    else if (setting > 80)
        name = "Full";
    else if (setting > 20)
        name = platform::Format("Apply %2d", (setting - 20) / 10);
    else
        name = "Lap";
    // The name is padded to 8 characters, the length of "Apply" with its number, so the pressures
    // keep their column as the lever moves.
    return platform::Format("Brake: %8s   (%.0f/%.0f)", name.c_str(), p1, p2);
}

// One pass picks the nearest stop within 1000 m and one speed restriction. Entries left at the
// default speed of -1 match neither test.
void AddTargetLines(const CabReadings& readings, std::vector<std::string>& lines)
{
    const CabReadings::Target* stop = nullptr;
    float slowest = 9999.0f, slowestDistance = 9999.0f;
    for (const CabReadings::Target& target : readings.targets)
    {
        if (target.speed == 0.0f && target.distance < 1000.0f &&
            (stop == nullptr || target.distance < stop->distance))
            stop = &target;
        // A later restriction replaces the kept one only if it is both slower and nearer: after 20
        // m/s at 500 m, one of 10 m/s at 800 m is passed over.
        if (target.speed > 0.0f && target.speed < slowest && target.distance < slowestDistance)
        {
            slowest = target.speed;
            slowestDistance = target.distance;
        }
    }
    if (stop != nullptr)
        lines.push_back(platform::Format("Stop: %.1lf metre", double(stop->distance)));
    // With no restriction found the distance is still 9999, so this test also suppresses the line.
    if (slowestDistance < 2000.0f)
    {
        // Adding a half before the cast rounds to nearest; a limit that converts to 29.9999 would
        // otherwise show as 29.
        const int shown = static_cast<int>(DisplaySpeed(slowest, readings.metric) + 0.5);
        lines.push_back(platform::Format("Speed %d: %.1lf metre", shown, double(slowestDistance)));
    }
}

} // namespace

const CTrain* SteamEngineOf(const CTrain& vehicle)
{
    if (IsSteam(&vehicle))
        return &vehicle;
    // A neighbour counts only while attached, and the search goes one vehicle each way, the one
    // ahead first.
    if (vehicle.IsAttachedToPrevious() && IsSteam(vehicle.GetPrevVehicle()))
        return vehicle.GetPrevVehicle();
    if (vehicle.IsAttachedToNext() && IsSteam(vehicle.GetNextVehicle()))
        return vehicle.GetNextVehicle();
    return nullptr;
}

CabValues PublishedCabValues;

double DisplaySpeed(double metresPerSecond, bool metric)
{
    // 10 m/s gives 36 km/h or about 22.4 mph.
    return metric ? metresPerSecond * 3.6 : metresPerSecond / DisplayMetresPerSecondPerMph;
}

// Speed targets and the timetable stop are taken from the head, but distances are measured from
// this vehicle's own centre.
CabReadings ReadCabReadings(CTrain& vehicle, cTrackDoc& document)
{
    CabReadings readings;
    readings.metric = document.IsMetric() != 0;
    readings.route = vehicle.GetRoute();
    readings.speed = vehicle.GetShownSpeed();
    readings.maxSpeed = vehicle.GetMaxSpeed();
    readings.speedLimit = vehicle.GetSpeedLimit();
    // Off any link the limit stays 0, which the formatter reads as no limit.
    if (const cLink* link = vehicle.GetOccupiedLink())
        readings.linkLimit = link->SpeedLimitMetresPerSecond();
    readings.gradient = vehicle.GetGradient();
    // The arrays in CabReadings have fixed sizes, so CTrain's counts must not exceed them: 16
    // controls, 30 parameters and 5 targets.
    for (int i = 0; i < CTrain::ControlCount; ++i)
        readings.controls[i] = vehicle.GetControl(i);
    for (int i = 0; i < CTrain::ParameterCount; ++i)
        readings.parameters[i] = vehicle.GetParam(i);

    readings.dieselMechanical =
        static_cast<int>(StockParam(vehicle, DieselMechanicalKey)) == DieselMechanicalValue;
    readings.gearPositions = static_cast<int>(StockParam(vehicle, GearPositionsKey));
    readings.gearLabelsN4321 = StockParam(vehicle, GearLabelsKey) != 0.0f;
    readings.masterController = StockParam(vehicle, MasterControllerKey) != 0.0f;
    readings.combinedControl = StockParam(vehicle, CombinedControlKey) != 0.0f;
    // This key works in reverse: 0, or no stock at all, means the brake is self-lapping.
    readings.selfLappingBrake = StockParam(vehicle, SelfLapBrakeOffKey) == 0.0f;
    readings.slipProtection = StockParam(vehicle, SlipProtectionKey) != 0.0f;
    // The pressure may come from an attached engine, so a tender shows its engine's boiler.
    if (const CTrain* engine = SteamEngineOf(vehicle))
        readings.boilerPressure = engine->GetParam(BoilerPressure);
    readings.shunting = vehicle.IsShunting();

    float cx = 0, cy = 0, cz = 0;
    vehicle.GetCentre(cx, cy, cz);
    for (int i = 0; i < CTrain::SpeedTargetCount; ++i)
    {
        const CTrain::SpeedTarget& target = vehicle.GetHead()->GetSpeedTarget(i);
        readings.targets[i] = {target.speed, std::hypot(target.x - cx, target.y - cy)};
    }
    if (vehicle.IsSignalStopPoint())
    {
        float x = 0, y = 0;
        vehicle.GetStoppedSignalPos(x, y);
        // An x of exactly 0 is taken as no stored signal position, and the target point is used
        // instead.
        if (x == 0.0f)
            vehicle.GetTargetPoint(x, y);
        readings.cautionDistance = std::hypot(x - cx, y - cy);
    }
    // The timing point is the next stop the train keeps time to, as its
    // driver does: one whose place on the plan is known.
    const TimetableStopRecord& stop = vehicle.GetHead()->GetTimetableStop();
    if (!stop.location.empty() && stop.x > 0.0f)
        readings.timing = CabReadings::Timing{stop.location, stop.time, std::hypot(stop.x - cx, stop.y - cy)};
    std::uint8_t hour = 0, minute = 0, second = 0;
    document.GetClockHMS(hour, minute, second);
    readings.clockHour = hour;
    readings.clockMinute = minute;
    readings.clockSecond = second;
    return readings;
}

// Many lines are conditional, so a line's index is not fixed; only the order of the pushes sets
// the layout.
std::vector<std::string> CabDisplayLines(const CabReadings& readings)
{
    std::vector<std::string> lines;
    const bool metric = readings.metric;
    lines.push_back(readings.route);

    // The lower of the two limits applies, with 0 meaning none: 0 and 20 give 20, 15 and 20 give
    // 15.
    float limit = readings.speedLimit;
    if (readings.linkLimit > 0.0f && (limit == 0.0f || limit > readings.linkLimit))
        limit = readings.linkLimit;
    const double speed = DisplaySpeed(readings.speed, metric);
    // A limit below the train's own maximum is shown bare; otherwise the maximum appears in
    // brackets.
    if (limit > 0.0f && limit < readings.maxSpeed)
        lines.push_back(
            platform::Format(metric ? "%.1f kph %.0f" : "%.1f mph %.0f", speed, DisplaySpeed(limit, metric)));
    else
        lines.push_back(platform::Format(metric ? "%.1f kph (%.0f)" : "%.1f mph (%.0f)", speed,
                                         DisplaySpeed(readings.maxSpeed, metric)));

    // A gradient of 250 is 2.5 %, shown as "Grade: 25" or "1 in 40"; a negative one keeps its
    // sign. Zero is handled first because the second form divides by it.
    const int gradient = readings.gradient;
    if (gradient == 0)
        lines.push_back("Level");
    else if (metric)
        lines.push_back(platform::Format("Grade: %.0lf", gradient / 10.0));
    else
        lines.push_back(platform::Format("1 in %.0lf", 10000.0 / gradient));

    // A gearbox needs two positions at least to have a step between them.
    if (readings.dieselMechanical && readings.gearPositions > 1)
    {
        const int positions = readings.gearPositions;
        // Five positions give a step of 25, and half a step is added to find the nearest: control
        // 50 gives index 2, labelled 2, or 3 when the labels count down from N. The minimum of 1
        // keeps the divisor from reaching zero with more than 101 positions.
        const int step = std::max(1, 100 / (positions - 1));
        const int index = (readings.controls[GearControl] + step / 2) / step;
        char gear = static_cast<char>('0' + index);
        if (readings.gearLabelsN4321)
            gear = index == 0 ? 'N' : static_cast<char>('0' + positions - index);
        lines.push_back(platform::Format("Gear: %c RPM: %d", gear,
                                         static_cast<int>(readings.parameters[EngineRevolutions])));
    }
    if (readings.masterController)
    {
        static const char* const positions[] = {"Master: Off", "Master: Rev", "Master: Neut", "Master: Fwd"};
        // The bands are 0 to 22, 23 to 55, 56 to 88 and 89 upwards; the cap keeps larger values
        // inside the table.
        lines.push_back(positions[std::min(3, (readings.controls[MasterControl] + 10) / 33)]);
    }
    if (readings.combinedControl)
        lines.push_back(platform::Format("Combined: %d %%", readings.controls[CombinedControl]));
    else
        lines.push_back(platform::Format("Power: %d %%", readings.controls[PowerControl]));
    // A boiler pressure being present is what marks steam here, so the cut-off line depends on it
    // too.
    if (readings.boilerPressure)
    {
        lines.push_back(platform::Format("CutOFF: %d %%", readings.controls[CutOffControl]));
        // Shown in kilopascals or psi: 1,000,000 Pa reads 1000.0 or 145.0.
        lines.push_back(
            platform::Format("BP: %0.1f", *readings.boilerPressure / (metric ? 1000.0 : PascalsPerPsi)));
    }
    if (readings.shunting)
    {
        const float distance = readings.parameters[ShuntDistance];
        lines.push_back(distance > 0.0f ? platform::Format("Shunting: %.1fm", double(distance)) : "Shunting");
    }
    lines.push_back(BrakeLine(readings));
    AddTargetLines(readings, lines);
    if (readings.cautionDistance && *readings.cautionDistance < 4000.0f)
        lines.push_back(platform::Format("Caution %.1fm ", double(*readings.cautionDistance)));
    // Rack mode takes the place of any slip message.
    if (readings.parameters[RackMode] != 0.0f)
        lines.push_back("Rack Mode");
    else if (readings.parameters[WheelSlip] > 1.0f)
        lines.push_back(readings.slipProtection ? "Slip Protection" : "Slipping");

    if (readings.timing && !readings.timing->text.empty())
    {
        const CabReadings::Timing& timing = *readings.timing;
        // At 10:05:30 with a stop due at 10:10, 5 minutes are shown but 270 seconds remain; 2700 m
        // then needs 10 m/s, shown as 36 in metric.
        const int minutesLeft = timing.due - (readings.clockHour * 60 + readings.clockMinute);
        const int secondsLeft = minutesLeft * 60 - readings.clockSecond;
        lines.push_back(platform::Format("Timing: %s", timing.text.c_str()));
        // With no time left no speed can make the point: none is shown.
        if (secondsLeft > 0)
        {
            const int required =
                static_cast<int>(std::lround(DisplaySpeed(timing.distance / secondsLeft, metric)));
            lines.push_back(platform::Format("         %.0lf  %d %.0lf", double(timing.distance), minutesLeft,
                                             double(required)));
        }
        else
        {
            lines.push_back(platform::Format("         %.0lf  %d", double(timing.distance), minutesLeft));
        }
    }
    return lines;
}
