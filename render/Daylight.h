#pragma once

#include <cstdint>

// The light of the 3D view by the layout's clock, between its two daylight
// hours.

struct ClockTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Fixed values that replace the clock's sun while lighting is being tried.
struct LightingTestValues
{
    double ambientPercent = 0.0;
    double brightnessPercent = 0.0;
    double azimuth = 0.0;
    double elevation = 0.0;
};

struct SunSetting
{
    float brightness = 0.0f;
    // The sun moves round the sky with the day at a fixed height: this
    // angle goes to the device's azimuth, `height` to its elevation.
    float dayAngle = 0.0f;
    float height = 0.0f;
    int ambient = 0;
    // Opaque, only blue carries the brightness.
    std::uint32_t skyColour = 0;
};

// Without `test` the sun follows the clock ("Variable Lighting" on) or
// stands at midday (off).
SunSetting SunByTime(const ClockTime& clock, int start, int end, bool variableLighting,
                     const LightingTestValues* test);

// 0x00RRGGBB: black at night, (128, 160, 176) by day, fading in between.
std::uint32_t FogColourByTime(const ClockTime& clock, int start, int end);

// How strongly the day, twilight and night skies show, 0..255 each.
struct SkyWeights
{
    int day = 255;
    int twilight = 0;
    int night = 0;
    bool operator==(const SkyWeights&) const = default;
};
SkyWeights SkyWeightsAt(int minutesOfDay, int start, int end);

// Turns of the sky boxes about the vertical, in radians.
double DaySkyTurn(int minutesOfDay);
double NightSkyTurn(int minutesOfDay);
