/*
 * Turns the layout's clock and its two daylight hours into the light of the 3D view: sun, fog
 * colour, sky weights and sky turns. Sun and fog work on the time as a fraction of the daylight,
 * the sky weights on minutes from sunrise and sunset, the sky turns on the minute alone. No state
 * is kept between calls, so they can come in any order.
 */
#include "render/Daylight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Where in the daylight hours a time lies: 0 at the start, 1 at the end.
// Equal hours leave no day to divide: the time counts as midday.
double DayFraction(double hours, int start, int end)
{
    if (start == end)
        return 0.5;
    // Not limited to 0..1: with hours 6 and 18, 21:00 gives 1.25 and 03:00 gives -0.25. The fog
    // fades over these outer parts.
    return (hours - start) / (end - start);
}

std::uint32_t Rgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) * 65536u + static_cast<std::uint32_t>(green) * 256u +
           static_cast<std::uint32_t>(blue);
}

constexpr int FogRed = 128;
constexpr int FogGreen = 160;
constexpr int FogBlue = 176;
constexpr int TwilightMinutes = 128;
constexpr double SkyTurnOffset = 0.803;

} // namespace

SunSetting SunByTime(const ClockTime& clock, int start, int end, bool variableLighting,
                     const LightingTestValues* test)
{
    const double d = variableLighting
                         ? DayFraction(clock.hour + clock.minute / 60.0 + clock.second / 3600.0, start, end)
                         : 0.5;
    SunSetting sun;
    double angle = d * std::numbers::pi + std::numbers::pi / 2;
    // The factor 7 passes 1 well inside the 0.2 and 0.8 limits, so the clamp below makes the
    // plateau: d = 0.1 gives 0.7, and full strength starts near 0.143. Times outside daylight come
    // out negative and clamp to 0.
    double brightness = d > 0.8 ? (1 - d) * 7 : d < 0.2 ? d * 7 : 1.0;
    brightness = std::clamp(brightness, 0.0, 1.0);
    double height = std::numbers::pi / 4;
    if (test == nullptr)
    {
        sun.ambient = static_cast<int>(brightness * 100);
    }
    else
    {
        sun.ambient = static_cast<int>(test->ambientPercent * 2.55);
        brightness = test->brightnessPercent / 100.0;
        angle = test->elevation;
        height = test->azimuth;
    }
    sun.brightness = static_cast<float>(brightness);
    sun.dayAngle = static_cast<float>(angle);
    sun.height = static_cast<float>(height);
    sun.skyColour = 0xFF000000u | (static_cast<std::uint32_t>(static_cast<int>(brightness * 255)) & 0xFF);
    return sun;
}

std::uint32_t FogColourByTime(const ClockTime& clock, int start, int end)
{
    const double c = DayFraction(clock.hour + clock.minute / 60.0, start, end);
    if (c < -0.25 || c >= 1.25)
        return 0;
    if (c < 0.25)
    {
        // k climbs from 0 at c = -0.25 to 1 at c = 0.25; at sunrise it is 0.5, which gives (64,
        // 80, 88).
        const double k = 1 - (0.25 - c) * 2;
        return Rgb(static_cast<int>(FogRed * k), static_cast<int>(FogGreen * k), static_cast<int>(FogBlue * k));
    }
    if (c < 0.75)
        return Rgb(FogRed, FogGreen, FogBlue);
    const double k = 1 - (c - 0.75) * 2;
    // Blue falls along a cosine, slower than red and green, so dusk turns bluish: at c = 1, k is
    // 0.5 and the colour (64, 80, 124).
    return Rgb(static_cast<int>(FogRed * k), static_cast<int>(FogGreen * k),
               static_cast<int>(std::cos((1 - k) * std::numbers::pi / 2) * FogBlue));
}

SkyWeights SkyWeightsAt(int minutesOfDay, int start, int end)
{
    const int g = minutesOfDay;
    const int sunrise = start * 60;
    const int sunset = end * 60;
    SkyWeights weights;
    if (g >= sunset + TwilightMinutes)
    {
        weights = {0, 0, 255};
    }
    else if (g >= sunset)
    {
        // With sunset at minute 1200, minute 1230 gives t = 60 and the weights (0, 195, 60).
        const int t = (g - sunset) * 2;
        weights = {0, 255 - t, t};
    }
    else if (g > sunset - TwilightMinutes)
    {
        const int t = (sunset - g) * 2;
        weights = {t, 255 - t, 0};
    }
    // A chain of its own, not an else: on a day so short that evening and morning both match, the
    // morning wins.
    if (g < sunrise - TwilightMinutes)
    {
        weights = {0, 0, 255};
    }
    else if (g <= sunrise)
    {
        const int t = (sunrise - g) * 2;
        weights = {0, 255 - t, t};
    }
    else if (g < sunrise + TwilightMinutes)
    {
        const int t = (g - sunrise) * 2;
        weights = {t, 255 - t, 0};
    }
    return weights;
}

double DaySkyTurn(int minutesOfDay)
{
    // Half a turn in 1440 minutes, counted from noon: 18:00 gives pi / 4 less the offset.
    return (minutesOfDay - 720) * std::numbers::pi / 1440 - SkyTurnOffset;
}

double NightSkyTurn(int minutesOfDay)
{
    // Compared with 12 and reduced by 24 as the sky has always turned, so
    // from 00:13 on the night sky stands 24 minutes back.
    const int g = minutesOfDay > 12 ? minutesOfDay - 24 : minutesOfDay;
    return g * std::numbers::pi / 1440 - SkyTurnOffset;
}
