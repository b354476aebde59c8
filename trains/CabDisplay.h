#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CTrain;
class cTrackDoc;

// The driver's instruments as the cab display shows them, read from the
// followed train, its stock and the layout. Speeds in m/s, distances in
// metres from the vehicle's centre.
struct CabReadings
{
    struct Target
    {
        float speed = -1.0f;
        float distance = 0.0f;
    };
    // The timetable's next timing point.
    struct Timing
    {
        std::string text;
        // Minutes after midnight.
        int due = 0;
        float distance = 0.0f;
    };

    bool metric = true;
    std::string route;
    float speed = 0.0f;
    float maxSpeed = 0.0f;
    float speedLimit = 0.0f;
    float linkLimit = 0.0f;
    // Hundredths of a percent; 0 level.
    std::int16_t gradient = 0;
    std::array<std::uint8_t, 16> controls{};
    std::array<float, 30> parameters{};

    bool dieselMechanical = false;
    int gearPositions = 0;
    bool gearLabelsN4321 = false;
    bool masterController = false;
    bool combinedControl = false;
    bool selfLappingBrake = true;
    bool slipProtection = false;
    // Pascals, of the engine's boiler; none without a steam engine.
    std::optional<float> boilerPressure;
    bool shunting = false;
    std::array<Target, 5> targets{};
    // The distance to the signal that set the stop point, when one did.
    std::optional<float> cautionDistance;
    std::optional<Timing> timing;
    int clockHour = 0;
    int clockMinute = 0;
    int clockSecond = 0;
};

// What the per-second pass of the followed train publishes of its cab for
// the view's plots: the brake control position in percent and the speed in
// hundreds of metres per second, as whole numbers.
struct CabValues
{
    int brake = 0;
    int speed = 0;
};
extern CabValues PublishedCabValues;

// The steam engine that drives the vehicle: itself, else the vehicle it is
// joined to ahead or behind (an engine and its tender); none.
const CTrain* SteamEngineOf(const CTrain& vehicle);

// What the cab display of the vehicle shows.
CabReadings ReadCabReadings(CTrain& vehicle, cTrackDoc& document);

// The lines of the cab display, top to bottom.
std::vector<std::string> CabDisplayLines(const CabReadings& readings);

// The speed in the layout's units: km/h or mph.
double DisplaySpeed(double metresPerSecond, bool metric);
