#pragma once

// The units a layout shows its trains in: km/h, tonnes and kW on a metric
// layout, else mph, long tons and hp.
namespace DisplayUnits
{

constexpr double KilometresPerHourPerMetrePerSecond = 3.6;
constexpr double MetresPerSecondPerMph = 0.44704;
constexpr double LongTonsPerTonne = 1000.0 / 1016.0;
constexpr double HorsePowerPerKilowatt = 134.0 / 100.0;

inline double Speed(double metresPerSecond, bool metric)
{
    return metric ? metresPerSecond * KilometresPerHourPerMetrePerSecond : metresPerSecond / MetresPerSecondPerMph;
}

// A speed typed in the layout's unit, back in m/s.
inline double MetresPerSecond(double shown, bool metric)
{
    return metric ? shown / KilometresPerHourPerMetrePerSecond : shown * MetresPerSecondPerMph;
}

inline double Weight(double tonnes, bool metric)
{
    return metric ? tonnes : tonnes * LongTonsPerTonne;
}

inline double Power(double kilowatts, bool metric)
{
    return metric ? kilowatts : kilowatts * HorsePowerPerKilowatt;
}

} // namespace DisplayUnits
