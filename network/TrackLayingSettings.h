#pragma once

#include <cstdint>

// The view's settings for new track, handed by value to whatever lays a link:
// twenty 32-bit words in this order. Flags hold 0 or 1.
struct TrackLayingSettings
{
    std::int32_t snapToNodes = 1;
    std::int32_t snapStraight = 1;
    std::int32_t snapToSpacing = 1;
    // New nodes take their heading from a nearby node.
    std::int32_t layParallel = 1;
    std::int32_t trackTypeId = 0;
    float doubleLineSpacing = 3.2f; // metres between the lines of a double track
    float ohleHeight = 4.5f;        // wire height of new nodes
    std::int32_t ohle = 0;
    std::int32_t ohleTypeId = 0;
    float postSpacing = 40.0f;
    float cutWidth = 3.0f;   // half the formation width
    float speedLimit = 0.0f; // miles per hour; 0 for none
    std::int32_t automaticCutting = 1;
    std::int32_t rockCutting = 0;
    std::int32_t formation = 0;
    // New links turn so that their neighbour tracks lie on their left.
    std::int32_t autoHand = 1;
    std::int32_t smoke = 0;
    std::uint8_t dark = 0; // per cent
    std::uint8_t lit = 0;  // per cent
    std::uint8_t unusedLightBytes[2] = {0, 0};
    std::int32_t unused = 0;
    std::int32_t layAtTerrainLevel = 0;
};

static_assert(sizeof(TrackLayingSettings) == 20 * 4, "twenty 32-bit words");

// The double-line spacings that can be typed or read from a layout: the
// tools step along a line at the spacing, so a tiny one would never end.
inline constexpr double LeastDoubleLineSpacing = 0.1;
inline constexpr double MostDoubleLineSpacing = 100.0;

inline bool IsSoundDoubleLineSpacing(double spacing)
{
    return spacing >= LeastDoubleLineSpacing && spacing <= MostDoubleLineSpacing;
}
