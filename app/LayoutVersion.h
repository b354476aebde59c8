#pragma once

#include <cstdint>

// The layout file's format versions, each named after what it brought to the
// file. A reader asks `version >= LayoutVersion::X` for a field that files of
// version X and later hold, and `version < LayoutVersion::X` for one that they
// no longer hold. A field that the next format adds takes a new name here and
// raises CurrentLayoutFileVersion; a number is never reused or changed.
namespace LayoutVersion
{

// Cell records say by a flag whether nodes follow.
inline constexpr int CellNodeFlag = 2;
inline constexpr int ReverseUpDn = 3;
inline constexpr int TrackTypeTable = 5;
// Older files cannot be read.
inline constexpr int OldestReadable = 7;
// Old node records: height and gradient angle.
inline constexpr int NodeHeight = 8;
inline constexpr int Terrain = 9;
inline constexpr int OldLinkAutomaticCutting = 10;
// The overhead line type table; old link entries: post spacing and overhead
// line type.
inline constexpr int OhleTypes = 11;
// Cell records lose the byte after their flags.
inline constexpr int CellSpareByteDropped = 12;
inline constexpr int StopUpDn = 13;
inline constexpr int StopPosition = 14;
// Speed restrictions, gradient boards and whistle boards: their direction.
inline constexpr int SignUpDn = 15;
// Stops: lower pantograph, left doors, raise pantograph.
inline constexpr int StopArrivalEffects = 16;
inline constexpr int StopRightDoors = 17;
// Reversers: lower pantograph, left doors, raise pantograph, right doors.
inline constexpr int ReverseArrivalEffects = 17;
// Old link entries: cut width.
inline constexpr int OldLinkWidth = 18;
// Vehicles carry their path history.
inline constexpr int TrainPathHistory = 20;
// Old node records: two floats, ignored.
inline constexpr int OldNodeSpareFloats = 23;
inline constexpr int OldLinkScenery = 24;
// Old link entries hold their small values as bytes, not ints.
inline constexpr int OldLinkValuesAsBytes = 25;
// Old link entries lose their second ignored value.
inline constexpr int OldLinkSpareValueDropped = 26;
inline constexpr int SignalAwsRamp = 27;
// Old link entries of this one version carry a byte before their texts.
inline constexpr int OldLinkStrayByte = 28;
inline constexpr int OldNodeSelectedSlots = 29;
// Links are stored in a section of their own, no longer in node records.
inline constexpr int LinkSection = 30;
inline constexpr int StopUpDirection = 31;
// Terrain point counts are int32, not int16.
inline constexpr int TerrainLongPointCount = 32;
inline constexpr int NodeLock = 33;
// Rock and grass textures and the track-laying defaults.
inline constexpr int TrackLayingDefaults = 34;
// Terrain texture names, and a texture slot in every point.
inline constexpr int TerrainTextures = 35;
// Terrain stored in full (points with normals, and triangles) or as user
// points, as its form says.
inline constexpr int TerrainForms = 37;
inline constexpr int Readme = 39;
inline constexpr int LinkCrossingFlag = 40;
// Sunrise and sunset hours.
inline constexpr int Daylight = 41;
// Signals: traffic lights, their track circuit link and phase.
inline constexpr int TrafficLights = 42;
// Dividers and combiners: their direction.
inline constexpr int DivideCombineUpDn = 44;
inline constexpr int LocationDirection = 45;
inline constexpr int SignalPermissive = 46;
// Drive on sight: the "with stops and reverses" option.
inline constexpr int DriveOnSightStops = 47;
// Signals: junction marks in place of four unused ints.
inline constexpr int JunctionMarks = 48;
inline constexpr int ToDoList = 49;
inline constexpr int ZeroPoint = 51;
// A signal's stored hold count only says whether it holds trains.
inline constexpr int HoldCountAsFlag = 52;
// Links: smoke, dark and lit bits beside the cutting flags.
inline constexpr int LinkSmokeAndLights = 53;
// Scenery type tables hold the tree names of today.
inline constexpr int NewTreeTypeNames = 57;
// Scenery items: an int after the type says whether the item is a tree ...
inline constexpr int SceneryTreeInt = 57;
// Full terrain records carry a second triangle list, ignored ...
inline constexpr int TerrainSpareTriangles = 58;
// ... until this version.
inline constexpr int TerrainSpareTrianglesDropped = 65;
inline constexpr int SecondTerrain = 61;
inline constexpr int SignalScript = 62;
inline constexpr int SignalId = 63;
inline constexpr int DisplayRanges = 64;
// ... then a byte whose bit 0 says so ...
inline constexpr int SceneryTreeBit = 67;
inline constexpr int NodeCant = 69;
// ... and the flags byte from here on.
inline constexpr int SceneryFlagsByte = 70;
inline constexpr int NodeLinkedPoints = 71;
// Nodes: a flag byte (spring points) in place of an ignored int.
inline constexpr int NodeFlagsByte = 72;
// Panels: track section descriptor positions.
inline constexpr int PanelDescriptors = 73;
// Shunt features: the propel-after-couple option.
inline constexpr int ShuntPropel = 74;
inline constexpr int LeverFrames = 75;
// A loaded layout's track-laying defaults replace the view's.
inline constexpr int ViewTakesTrackLayingDefaults = 75;
inline constexpr int LeverFlags = 76;
inline constexpr int PanelOverlayBitmap = 77;
inline constexpr int BlockInstruments = 78;
// Block instrument positions, whole numbers ...
inline constexpr int BlockPosition = 79;
inline constexpr int BlockUp = 80;
// ... and floats from here on.
inline constexpr int BlockPositionAsFloat = 81;
inline constexpr int NotBlockPost = 82;
inline constexpr int PanelReverseMarkers = 83;
inline constexpr int BlockInstrumentFlag = 84;
inline constexpr int LeverFrameScriptFile = 85;
// Lever frames: whether the frame is the view's active one.
inline constexpr int ActiveLeverFrame = 86;
inline constexpr int PanelSignalFringe = 87;
// Lever frames lose the float after their position.
inline constexpr int LeverFrameSpareDropped = 89;
// Level crossings: gate models, interlocking and their running state.
inline constexpr int LevelCrossingModels = 90;
// Nodes hold their wire height as a float, not a double.
inline constexpr int NodeWireHeightAsFloat = 91;
// Smoke on a link no longer darkens it.
inline constexpr int SmokeApartFromDark = 92;
inline constexpr int DocumentScript = 93;
inline constexpr int ReflectLabel = 94;
inline constexpr int ScriptVariables = 95;
inline constexpr int PanelScript = 96;
inline constexpr int LinkSpeedLimit = 97;
// Signals: route limit, route label and tag mapping.
inline constexpr int SignalRouteLabel = 98;
inline constexpr int TimetableWindow = 101;
// The link speed byte holds miles per hour, no longer fifths of them.
inline constexpr int SpeedLimitInMph = 102;
inline constexpr int DutyDiagrams = 104;
inline constexpr int BlockIntermediate = 105;
// Roundhouses: overhead wires over the roads.
inline constexpr int RoundHouseOhle = 107;
// Roundhouses: leaving forwards and its exception list.
inline constexpr int RoundHouseLeaveForwards = 108;
// Roundhouses: the state of the movement.
inline constexpr int RoundHouseState = 109;
// Links: dark and lit levels of their own, no longer bits of the flags.
inline constexpr int LinkLightLevels = 110;
// Level crossings: track and road spacing.
inline constexpr int LevelCrossingSpacing = 111;
// Default speed sign, gradient board and whistle board.
inline constexpr int SignBoards = 114;
inline constexpr int MetricFlag = 115;
// Speed restrictions hold their limit as a double, no longer as an int.
inline constexpr int SpeedLimitAsDouble = 116;
inline constexpr int SourceRoadMode = 117;
// Trees as a list of loose scenery items ...
inline constexpr int LooseSceneryTrees = 118;
inline constexpr int OverlayPlan = 119;
// ... and in a tree section of their own from here on.
inline constexpr int TreeSection = 120;
inline constexpr int OverlayPlanList = 121;
// The metric flag as a bool, and the 3D track model flag.
inline constexpr int MetricAndTrack3D = 122;
inline constexpr int ReferenceLayout = 123;
// Signals: approach control and approach shunt.
inline constexpr int ApproachControl = 126;
inline constexpr int AwsRampModel = 128;
inline constexpr int EngineOff = 129;
inline constexpr int ApproachJunction = 130;
inline constexpr int SkyTexture = 131;
// Dividers and combiners: their door flags.
inline constexpr int DivideCombineDoors = 132;

} // namespace LayoutVersion

// The format this program writes; every layout and position file carries it.
inline constexpr std::uint16_t CurrentLayoutFileVersion = 132;

// The cell map section's own format versions, which the section stores in its
// first byte.
namespace CellMapVersion
{

// Cells are headed by int16 indices, and the pair -1, -1 ends the section;
// before, int32 indices ran to the end of the data.
inline constexpr int ShortIndices = 2;
// Cells are headed by a marker, and the marker 0 ends the section.
inline constexpr int CellMarkers = 4;

} // namespace CellMapVersion
