#pragma once

#include "render/gui/ViewCommandTable.h"

#include <span>

// The view's commands that switch what it shows rather than edit the
// layout: display switches, cameras, simulation speeds, the switches of the
// diagnostic bar and the program-wide sound and marker settings.
namespace SwitchCommand
{
constexpr int ShowScenery = 33033 - CommandIdOffset;
constexpr int TrackAids = 33038 - CommandIdOffset;
constexpr int OutlineTerrain = 33055 - CommandIdOffset;
constexpr int Speed1x = 33077 - CommandIdOffset;
constexpr int Speed2x = 33078 - CommandIdOffset;
constexpr int Speed5x = 33079 - CommandIdOffset;
constexpr int ShowTerrainPoints = 33080 - CommandIdOffset;
constexpr int HeadUpDisplay = 33100 - CommandIdOffset;
constexpr int SignalLocking = 33106 - CommandIdOffset;
constexpr int Coordinates = 33107 - CommandIdOffset;
constexpr int CabView = 33111 - CommandIdOffset;
constexpr int ChaseView = 33112 - CommandIdOffset;
constexpr int TailView = 33113 - CommandIdOffset;
constexpr int RunbyView = 33114 - CommandIdOffset;
constexpr int PlanView = 33115 - CommandIdOffset;
constexpr int DirectXFog = 33121 - CommandIdOffset;
constexpr int SKeyStitching = 33133 - CommandIdOffset;
constexpr int TrackOptions = 33143 - CommandIdOffset;
constexpr int ShowTerrain = 33175 - CommandIdOffset;
constexpr int ShowOhle = 33176 - CommandIdOffset;
constexpr int ToDoMarkers = 33184 - CommandIdOffset;
constexpr int DistanceFromZero = 33195 - CommandIdOffset;
constexpr int SignalTypeFlags = 33199 - CommandIdOffset;
constexpr int SoundOn = 33210 - CommandIdOffset;
constexpr int Performance = 33220 - CommandIdOffset;
constexpr int TerrainBlockCheck = 33221 - CommandIdOffset;
constexpr int ShorterCurveSteps = 33222 - CommandIdOffset;
constexpr int CachedAwsRamps = 33223 - CommandIdOffset;
constexpr int TimingList = 33224 - CommandIdOffset;
constexpr int SceneryMarkers = 33234 - CommandIdOffset;
constexpr int SignalAndPointLinks = 33251 - CommandIdOffset;
constexpr int GhostTrainMode = 33295 - CommandIdOffset;
constexpr int DetailedStatistics = 33313 - CommandIdOffset;
constexpr int TrackSettings = 33341 - CommandIdOffset;
constexpr int ShuntAssignments = 33382 - CommandIdOffset;
constexpr int GroundPlane = 33393 - CommandIdOffset;
constexpr int PerspectivePlan = 33408 - CommandIdOffset;
constexpr int ControlMarkers = 33409 - CommandIdOffset;
// No menu of the layout's resources holds this one; it takes a number past
// the others.
constexpr int AlertPopups = 33420 - CommandIdOffset;
} // namespace SwitchCommand

std::span<const ViewCommandEntry> ViewSwitchCommandEntries();
