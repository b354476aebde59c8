#pragma once

#include <cstdint>

// The view's options, each an int32 flag as its command toggles it, with the
// values a reset view starts with.
struct ViewOptions
{
    std::int32_t signalAndPointLinks = 0;
    std::int32_t showSignalTypeFlags = 0;
    std::int32_t showTerrain = 1;
    std::int32_t showScenery = 1;
    std::int32_t showSceneryMarkers = 0;
    std::int32_t showOhle = 1;
    std::int32_t setTerrainHeight = 0;
    std::int32_t showDistanceFromZero = 0;
    std::int32_t toDoMarkers = 1;

    std::int32_t highlightAllFeatures = 0;
    std::int32_t labels = 1;
    std::int32_t showTerrainPoints = 0;
    std::int32_t headUpDisplay = 0;
    std::int32_t outlineTerrain = 0;
    std::int32_t trackAids = 0;
    std::int32_t coordinates = 0;

    std::uint8_t variableLighting = 1;
    std::int32_t fogOn = 1;
    // 0x00RRGGBB, the sky and fog colour until the clock sets another.
    std::uint32_t fogColour = 0x80A0B0;

    std::int32_t overlayGrid = 0;
    std::int32_t signalLockingAndRouting = 0;
    std::int32_t showControlledSignals = 0;
    std::int32_t performance = 0;
    std::int32_t sKeyStitching = 0;
    std::int32_t trackSettingLabels = 0;
    std::int32_t shuntAssignmentLabels = 0;
};
