#pragma once

#include "app/CommandState.h"
#include "render/gui/ViewContextMenu.h"

#include <functional>
#include <span>

class CTrackView;
class LayoutView;
class wxWindow;

// The view's editing, signal, stock, display and help commands, by their
// menu ids (the command numbers less CommandIdOffset).
namespace EditCommand
{
constexpr int Pause = 32771 - CommandIdOffset;
constexpr int Run = 32772 - CommandIdOffset;
constexpr int ClearCell = 32786 - CommandIdOffset;
constexpr int BuildTrack = 32809 - CommandIdOffset;
constexpr int ControlledSignal = 32839 - CommandIdOffset;
constexpr int RebuildStockIndex = 32877 - CommandIdOffset;
constexpr int UserGuide = 32911 - CommandIdOffset;
constexpr int SetHomePosition = 32917 - CommandIdOffset;
constexpr int CloneTrain = 32918 - CommandIdOffset;
constexpr int ClearAllRoutes = 32931 - CommandIdOffset;
constexpr int LinkStopReversal = 32938 - CommandIdOffset;
constexpr int InterlockSignals = 32945 - CommandIdOffset;
constexpr int IgnoreGradient = 32964 - CommandIdOffset;
constexpr int LayoutProperties = 32954 - CommandIdOffset;
constexpr int Preferences = 33152 - CommandIdOffset;
constexpr int Labels = 33006 - CommandIdOffset;
constexpr int RebuildSceneryIndex = 33017 - CommandIdOffset;
constexpr int SmoothNode = 33040 - CommandIdOffset;
constexpr int InsertNode = 33041 - CommandIdOffset;
constexpr int DeleteNode = 33043 - CommandIdOffset;
constexpr int DeleteLink = 33044 - CommandIdOffset;
constexpr int Digitiser = 33051 - CommandIdOffset;
constexpr int ClearTerrain = 33053 - CommandIdOffset;
constexpr int SetMarker1 = 33082 - CommandIdOffset;
constexpr int SetMarker2 = 33083 - CommandIdOffset;
constexpr int SwapTrackSide = 33085 - CommandIdOffset;
constexpr int BlendOutNode = 33091 - CommandIdOffset;
constexpr int Straighten = 33092 - CommandIdOffset;
constexpr int StitchTerrain = 33093 - CommandIdOffset;
constexpr int GotoMarker1 = 33094 - CommandIdOffset;
constexpr int GotoMarker2 = 33095 - CommandIdOffset;
constexpr int SetAws = 33102 - CommandIdOffset;
constexpr int ClearAws = 33103 - CommandIdOffset;
constexpr int DeleteSceneryItem = 33105 - CommandIdOffset;
constexpr int ClearSection = 33108 - CommandIdOffset;
constexpr int ReverseTrain = 33141 - CommandIdOffset;
constexpr int MarkToDo = 33183 - CommandIdOffset;
constexpr int ToDoList = 33185 - CommandIdOffset;
constexpr int TrackSettingOptions = 33086 - CommandIdOffset;
constexpr int Tutorials = 33172 - CommandIdOffset;
constexpr int MarkJPoint = 33173 - CommandIdOffset;
constexpr int MarkJ2Point = 33174 - CommandIdOffset;
constexpr int MarkZeroPoint = 33194 - CommandIdOffset;
constexpr int GotoZeroPoint = 33196 - CommandIdOffset;
constexpr int TerrainSettingTrain = 33198 - CommandIdOffset;
constexpr int NewLeverFrame = 33278 - CommandIdOffset;
constexpr int Type1 = 33200 - CommandIdOffset;
constexpr int ReverseSignal = 33218 - CommandIdOffset;
constexpr int ReloadDefinitions = 33230 - CommandIdOffset;
constexpr int RecalculateSceneryElevations = 33243 - CommandIdOffset;
constexpr int LinkPoints = 33254 - CommandIdOffset;
constexpr int LinkPointsMenu = 33255 - CommandIdOffset;
constexpr int HedgerowTool = 33258 - CommandIdOffset;
constexpr int ExportTerrain = 33260 - CommandIdOffset;
constexpr int DeleteText = 33263 - CommandIdOffset;
constexpr int ClearArea = 33264 - CommandIdOffset;
constexpr int VerifyIntersections = 33303 - CommandIdOffset;
constexpr int Map = 33304 - CommandIdOffset;
constexpr int VariableLighting = 33390 - CommandIdOffset;
constexpr int RecompileCurrentTrain = 33395 - CommandIdOffset;
constexpr int TestLighting = 33396 - CommandIdOffset;
constexpr int OverlayPlan = 33407 - CommandIdOffset;
constexpr int QuickTrack = 32905 - CommandIdOffset;
constexpr int GradeBetweenMarkers = 33084 - CommandIdOffset;
constexpr int DistanceBetweenMarkers = 33142 - CommandIdOffset;
constexpr int GradeAreaFromMarkers = 33406 - CommandIdOffset;
constexpr int Copy = 57634 - CommandIdOffset;
constexpr int Paste = 57637 - CommandIdOffset;
constexpr int Print = 57607 - CommandIdOffset;
// "Remove Stop" of the view's context menu has a number of its own, after
// the program's other command numbers of the 33000s.
constexpr int RemoveStop = 33440 - CommandIdOffset;
} // namespace EditCommand

// One of those commands: its id, the text of its menu entry, whether the
// entry shows a check mark, what it does and how its entry shows.
struct ViewCommandEntry
{
    int id;
    const char* text;
    bool checkable;
    // None for an entry whose command is not there yet; it shows disabled.
    void (*run)(CTrackView& view, wxWindow* parent);
    // None: always offered.
    void (*update)(const CTrackView& view, CommandState& state);
};

std::span<const ViewCommandEntry> ViewCommandEntries();
// Runs `work` with the simulation paused, when it was running, and lets it
// run on afterwards whatever the work did.
void WhilePaused(LayoutView& view, const std::function<void()>& work);
// The entry of that id; none for an id that is none of them.
const ViewCommandEntry* FindViewCommandEntry(int id);
// How the entry shows as the view stands.
CommandState ViewCommandEntryState(const ViewCommandEntry& entry, const CTrackView& view);
