#pragma once

#include <array>
#include <cstdint>

class CTrain;
class CTrackView;
class cTrackDoc;

// What drawing a vehicle tells its render objects: one texture it swaps for
// another, the body texture untextured parts fall back on, the vehicle
// whose number replaces "%n" in texture names, and the motion values its
// animated parts move by. The working values belong to the walk over the
// animated parts: each part changes them for its children and puts them back.
struct VehicleRenderContext
{
    int textureToReplace = -1;
    int replacementTexture = -1;
    int defaultBodyTexture = 0;
    CTrain* vehicle = nullptr;

    // Radians: the heading of the track under the bogies.
    float bogieAngle = 0.0f;
    // Contact wire heights at the vehicle's two ends.
    std::array<float, 2> wireHeights{};
    // Working: the height a pantograph arm reaches to.
    float pantographExtension = 0.0f;
    // Metres travelled; the wheels roll by it.
    float distance = 0.0f;
    // Percent raised, pantograph at each end.
    std::array<std::uint8_t, 2> pantographRaise{100, 100};
    // 0 while the doors are shut; grows as they open.
    float doorProgress = 0.0f;
    std::array<bool, 2> doorsOpen{};
    float length = 0.0f;
    bool reversed = false;
    // Working: the parent part's turn about its X axis.
    float accumulatedAngle = 0.0f;
    CTrackView* view = nullptr;
    cTrackDoc* document = nullptr;
    // Radians, for the two kinds of rotating part.
    std::array<float, 2> rotationValues{};
    // Working: the opening percentage a hinged door hands its children; -1
    // none.
    std::int16_t doorOverride = -1;
    // Working: the parent part's position (height, across, along), for rods.
    std::array<double, 3> accumulatedOffset{};
};
