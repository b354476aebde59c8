/*
 * Ties a view command's id to its label, the function that carries it out and the one that works
 * out its state, and answers lookups by id. ViewCommandEntries joins the table here with those of
 * the feature, view switch and scenery tool commands, and FindViewCommandEntry searches that
 * joined list. ViewCommandEntryState turns an entry it is given into an enabled and checked state,
 * while the entry's run function receives the view and a parent window. WhilePaused is the shared
 * wrapper for work that must not overlap a running simulation, used by some entries here and by
 * the train commands.
 */
#include "render/gui/ViewCommandTable.h"

#include "app/TrackDoc.h"
#include "platform/core/Host.h"
#include "render/TrackView.h"
#include "render/gui/TraceDialog.h"
#include "render/gui/TrainWindowCommands.h"
#include "render/gui/ViewSwitchCommands.h"
#include "signalling/gui/LeverFrameCommands.h"
#include "terrain/gui/DigitiseDialog.h"
#include "terrain/gui/HedgeToolDialog.h"
#include "terrain/gui/LightingDialog.h"
#include "terrain/gui/MapDialog.h"
#include "terrain/gui/ShowOverlayDialog.h"
#include "terrain/gui/TerrainSettingDialog.h"
#include "ui/HelpPages.h"
#include "ui/draw/ToolCommands.h"
#include "ui/gui/FeatureCommands.h"
#include "ui/gui/GradeBetweenDialog.h"
#include "ui/gui/PlanPrintout.h"
#include "ui/gui/SceneryToolCommands.h"
#include "ui/gui/ToDoDialog.h"
#include "ui/gui/ToDoListWindow.h"
#include "ui/gui/TrackSetOptionsDialog.h"

#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using Entry = ViewCommandEntry;

// The slot number is a template argument because the table stores plain function pointers, which
// can't carry a captured value. Slots count from 0 while labels count from 1: the entry "Type3"
// has the id Type1 + 2 and uses RecentSignalType<2>, which passes 2 to the view.
template <int N> void RecentSignalType(CTrackView& view, wxWindow*)
{
    view.SetRecentSignalType(N);
}

// Must be given the same N as the RecentSignalType in its table row, or the entry would show the
// state of one slot and set another.
template <int N> void UpdateRecentSignalType(const CTrackView& view, CommandState& state)
{
    view.OnUpdateRecentSignalType(N, state);
}

// Writes only the enabled flag and leaves the check mark as it was, so an update function can set
// both without one undoing the other.
void Offered(bool offered, CommandState& state)
{
    state.enabled = offered;
}

// The option is a number used as a switch: a nonzero value becomes 0 and 0 becomes 1, so a stored
// 2 would turn off and then come back as 1.
void ToggleLabels(CTrackView& view, wxWindow*)
{
    view.Options().labels = view.GetOptions().labels != 0 ? 0 : 1;
    view.Redraw();
}

void ToggleVariableLighting(CTrackView& view, wxWindow*)
{
    // The option is switched first, then the daylight is updated, and the redraw comes last. A
    // redraw placed earlier would draw the frame before the daylight had taken up the new setting.
    view.Options().variableLighting = view.GetOptions().variableLighting != 0 ? 0 : 1;
    view.UpdateDaylight(0);
    view.Redraw();
}

// A row holds the id, the label, a flag, the run function and the update function. Rows that set
// state.checked here have true as the flag, so a new entry with a check mark needs it too. A null
// update function leaves the state at the defaults of CommandState. A tab in a label parts the
// text from its shortcut. The lambdas capture nothing, which lets them become plain function
// pointers in a constexpr array. "Link Points" stands under two ids with the same functions, so a
// change to one row belongs in the other as well.
constexpr Entry Entries[] = {
    // Simulation, from the context menu.
    {EditCommand::Run, "Run", false, [](CTrackView& view, wxWindow*) { view.OnRun(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanRun(), state); }},
    {EditCommand::Pause, "Pause", false, [](CTrackView& view, wxWindow*) { view.PauseFromMenu(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanPause(), state); }},

    // Track.
    {EditCommand::DeleteNode, "Delete Node", false, [](CTrackView& view, wxWindow*) { view.DeleteNode(); },
     [](const CTrackView& view, CommandState& state) { view.OnUpdateDeleteNode(state); }},
    {EditCommand::DeleteLink, "Delete Link", false, [](CTrackView& view, wxWindow*) { view.DeleteLink(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanDeleteLink(), state); }},
    {EditCommand::ClearCell, "Clear Cell", false, [](CTrackView& view, wxWindow*) { view.ClearCell(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanClearCell(), state); }},
    {EditCommand::InsertNode, "Insert Node", false, [](CTrackView& view, wxWindow*) { view.InsertNode(); },
     [](const CTrackView& view, CommandState& state)
     { Offered(view.GetSelectedLink() != nullptr && view.GetCurrentNode() == nullptr, state); }},
    {EditCommand::SmoothNode, "Smooth Node", false, [](CTrackView& view, wxWindow*) { view.SmoothNode(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.GetCurrentNode() != nullptr, state); }},
    {EditCommand::BlendOutNode, "Blend out node", false, [](CTrackView& view, wxWindow*) { view.BlendOutNode(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanBlendOutNode(), state); }},
    {EditCommand::SwapTrackSide, "Swap track \"side\"", false,
     [](CTrackView& view, wxWindow*) { view.SwapTrackSide(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.GetSelectedLink() != nullptr, state); }},
    {EditCommand::ClearSection, "Clear Section", false, [](CTrackView& view, wxWindow*) { view.ClearSection(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanClearSection(), state); }},
    {EditCommand::BuildTrack, "Build Track", true, [](CTrackView& view, wxWindow*) { ToolCommands::BuildTrack(view); },
     [](const CTrackView& view, CommandState& state) { state.checked = ToolCommands::IsBuildTrackChecked(view); }},
    {EditCommand::VerifyIntersections, "Verify intersections", false,
     [](CTrackView& view, wxWindow*) { WhilePaused(view, [&view] { view.VerifyIntersections(); }); }, nullptr},
    {EditCommand::SetMarker1, "Set Marker 1", true, [](CTrackView& view, wxWindow*) { view.SetMarkerAtNode(1); },
     [](const CTrackView& view, CommandState& state) { view.OnUpdateSetMarker(1, state); }},
    {EditCommand::SetMarker2, "Set Marker 2", true, [](CTrackView& view, wxWindow*) { view.SetMarkerAtNode(2); },
     [](const CTrackView& view, CommandState& state) { view.OnUpdateSetMarker(2, state); }},
    {EditCommand::GotoMarker1, "Goto Marker 1", false, [](CTrackView& view, wxWindow*) { view.GotoMarker(1); },
     nullptr},
    {EditCommand::GotoMarker2, "Goto Marker 2", false, [](CTrackView& view, wxWindow*) { view.GotoMarker(2); },
     nullptr},
    {EditCommand::Straighten, "Straighten between markers", false,
     [](CTrackView& view, wxWindow*) { view.StraightenBetweenMarkers(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.HasBothMarkers(), state); }},
    {EditCommand::MarkZeroPoint, "Mark Zero point", false, [](CTrackView& view, wxWindow*) { view.MarkZeroPoint(); },
     nullptr},
    {EditCommand::GotoZeroPoint, "Goto Zero point", false, [](CTrackView& view, wxWindow*) { view.GotoZeroPoint(); },
     nullptr},
    {EditCommand::SetHomePosition, "Set Home Position", false,
     [](CTrackView& view, wxWindow*) { view.SetHomePosition(); }, nullptr},
    {EditCommand::QuickTrack, "Quick Track", false, [](CTrackView& view, wxWindow*) { view.OnQuickTrack(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanQuickTrack(), state); }},
    {EditCommand::GradeBetweenMarkers, "Grade between markers", false,
     [](CTrackView& view, wxWindow* parent)
     { WhilePaused(view, [&] { RunGradeBetweenMarkers(view, parent); }); },
     nullptr},
    {EditCommand::DistanceBetweenMarkers, "Distance between markers", false,
     [](CTrackView& view, wxWindow* parent)
     { WhilePaused(view, [&] { RunDistanceBetweenMarkers(view, parent); }); },
     nullptr},
    {EditCommand::GradeAreaFromMarkers, "Grade area from markers", false,
     [](CTrackView& view, wxWindow*) { view.GradeAreaFromMarkers(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanGradeAreaFromMarkers(), state); }},

    // The layout as text on the clipboard.
    {EditCommand::Copy, "Copy\tCtrl+C", false, [](CTrackView& view, wxWindow*) { view.OnEditCopy(); },
     nullptr},
    {EditCommand::Paste, "Paste\tCtrl+V", false, [](CTrackView& view, wxWindow*) { view.OnEditPaste(); },
     nullptr},

    // Ground, scenery and texts.
    {EditCommand::ClearTerrain, "Clear ALL terrain!", false, [](CTrackView& view, wxWindow*) { view.ClearTerrain(); },
     [](const CTrackView& view, CommandState& state) { view.OnUpdateClearTerrain(state); }},
    {EditCommand::DeleteSceneryItem, "Delete Scenery Item", false,
     [](CTrackView& view, wxWindow*) { view.DeleteSceneryItem(); },
     [](const CTrackView& view, CommandState& state) { view.OnUpdateDeleteSceneryItem(state); }},
    {EditCommand::NewLeverFrame, "New Lever Frame", false,
     [](CTrackView& view, wxWindow* parent)
     {
         // The point is read when the command runs, not when the table is built, so the frame goes
         // to the latest click. Without a document nothing is created.
         const auto& [x, y] = view.GetLastClickedPoint();
         if (cTrackDoc* document = view.GetDocument())
             NewLeverFrame(parent, *document, &view, x, y);
     },
     [](const CTrackView& view, CommandState& state)
     {
         // Uses the same point as the run function, so the state shown is for the place where the
         // frame would go. The document pointer is passed on as it is, null included.
         const auto& [x, y] = view.GetLastClickedPoint();
         UpdateNewLeverFrame(view.GetDocument(), x, y, state);
     }},
    {EditCommand::DeleteText, "Delete Text", false, [](CTrackView& view, wxWindow*) { view.DeleteText(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.IsAreaSelecting(), state); }},
    {EditCommand::ClearArea, "Clear Area", false, [](CTrackView& view, wxWindow*) { view.ClearArea(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.IsAreaSelecting(), state); }},
    {EditCommand::StitchTerrain, "Stitch terrain to track", false,
     [](CTrackView& view, wxWindow*) { view.StitchTerrainToTrack(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.GetSelectedLink() != nullptr, state); }},
    {EditCommand::RecalculateSceneryElevations, "Recalculate Scenery Elevations", false,
     [](CTrackView& view, wxWindow*)
     {
         // Without a document the whole step is skipped, including the busy cursor and the redraw.
         if (cTrackDoc* document = view.GetDocument())
         {
             // The busy cursor lasts until this object goes out of scope, so it covers both the
             // recalculation and the redraw. It needs a name: an unnamed temporary would be
             // destroyed at the end of its own statement.
             const wxBusyCursor busy;
             document->RecalculateSceneryElevations();
             view.Redraw();
         }
     },
     nullptr},
    {EditCommand::ExportTerrain, "Export Terrain", false,
     [](CTrackView& view, wxWindow*)
     {
         // With no document the command does nothing. The null update function means its state
         // does not reflect that.
         if (cTrackDoc* document = view.GetDocument())
             document->ExportTerrainText();
     },
     nullptr},
    {EditCommand::OverlayPlan, "Overlay Plan", true,
     [](CTrackView& view, wxWindow* parent) { RunOverlayPlanDialog(parent, view); },
     [](const CTrackView& view, CommandState& state) { state.checked = view.IsOverlayShown(); }},
    {EditCommand::TerrainSettingTrain, "Terrain Setting Train", true,
     [](CTrackView& view, wxWindow* parent) { ToggleTerrainSettingWindow(parent, view); },
     [](const CTrackView& view, CommandState& state) { state.checked = view.GetTerrainSettingWindow() != nullptr; }},
    {EditCommand::HedgerowTool, "Hedgerow tool", true,
     [](CTrackView& view, wxWindow* parent) { ToggleHedgeToolWindow(parent, view); },
     [](const CTrackView& view, CommandState& state) { state.checked = view.GetHedgerowWindow() != nullptr; }},
    {EditCommand::TrackSettingOptions, "Track Setting Options", true,
     [](CTrackView& view, wxWindow* parent) { ToggleTrackSettingWindow(parent, view); },
     [](const CTrackView& view, CommandState& state) { state.checked = view.GetTrackSettingWindow() != nullptr; }},
    {EditCommand::MarkToDo, "Mark ToDo", false,
     [](CTrackView& view, wxWindow* parent) { WhilePaused(view, [&] { MarkToDo(parent, view); }); }, nullptr},
    {EditCommand::ToDoList, "ToDo List", true,
     [](CTrackView& view, wxWindow* parent) { ToggleToDoListWindow(parent, view); },
     [](const CTrackView&, CommandState& state) { state.checked = IsToDoListWindowOpen(); }},
    {EditCommand::TestLighting, "Test Lighting", true,
     [](CTrackView& view, wxWindow* parent) { ToggleLightingWindow(parent, view); },
     [](const CTrackView&, CommandState& state) { state.checked = IsLightingWindowOpen(); }},

    // Signals.
    {EditCommand::Type1, "Type1", false, &RecentSignalType<0>, &UpdateRecentSignalType<0>},
    {EditCommand::Type1 + 1, "Type2", false, &RecentSignalType<1>, &UpdateRecentSignalType<1>},
    {EditCommand::Type1 + 2, "Type3", false, &RecentSignalType<2>, &UpdateRecentSignalType<2>},
    {EditCommand::Type1 + 3, "Type4", false, &RecentSignalType<3>, &UpdateRecentSignalType<3>},
    {EditCommand::Type1 + 4, "Type5", false, &RecentSignalType<4>, &UpdateRecentSignalType<4>},
    {EditCommand::ReverseSignal, "Reverse Signal", false, [](CTrackView& view, wxWindow*) { view.ReverseSignal(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.HasSignalAtClick(), state); }},
    {EditCommand::MarkJPoint, "Mark J point", false, [](CTrackView& view, wxWindow*) { view.MarkJunctionPoint(0); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanMarkJunctionPoint(), state); }},
    {EditCommand::MarkJ2Point, "Mark J2 point", false, [](CTrackView& view, wxWindow*) { view.MarkJunctionPoint(1); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanMarkJunctionPoint(), state); }},
    {EditCommand::LinkPoints, "Link Points", false, [](CTrackView& view, wxWindow*) { view.LinkPoints(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanLinkPoints(), state); }},
    {EditCommand::LinkPointsMenu, "Link Points", false, [](CTrackView& view, wxWindow*) { view.LinkPoints(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanLinkPoints(), state); }},
    {EditCommand::SetAws, "Set AWS on all signals", false,
     [](CTrackView& view, wxWindow*)
     {
         // This command and the next share one document call and differ only in the flag: true
         // sets AWS on the signals, false clears it.
         if (cTrackDoc* document = view.GetDocument())
             document->SetAwsOnAllSignals(true);
     },
     nullptr},
    {EditCommand::ClearAws, "Clear AWS on all signals", false,
     [](CTrackView& view, wxWindow*)
     {
         // The counterpart of the command above; neither asks the view to redraw.
         if (cTrackDoc* document = view.GetDocument())
             document->SetAwsOnAllSignals(false);
     },
     nullptr},
    {EditCommand::ControlledSignal, "Controlled Signal", true,
     [](CTrackView& view, wxWindow*) { view.ToggleControlledSignal(); },
     [](const CTrackView& view, CommandState& state) { view.OnUpdateControlledSignal(state); }},
    {EditCommand::InterlockSignals, "Interlock Signals", false,
     [](CTrackView& view, wxWindow*) { view.InterlockSignals(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanInterlockSignals(), state); }},
    {EditCommand::LinkStopReversal, "Link Stop / Reversal", false,
     [](CTrackView& view, wxWindow*) { view.LinkStopOrReversal(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanLinkStopOrReversal(), state); }},
    {EditCommand::RemoveStop, "Remove Stop", false, [](CTrackView& view, wxWindow*) { view.RemoveStop(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanRemoveStop(), state); }},
    {EditCommand::ClearAllRoutes, "Clear All Routes", false,
     [](CTrackView& view, wxWindow*) { view.ClearAllRoutes(wxGetKeyState(WXK_SHIFT)); }, nullptr},

    // Trains and the library.
    {EditCommand::CloneTrain, "Clone Train", false, [](CTrackView& view, wxWindow*) { view.CloneTrain(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanCloneTrain(), state); }},
    {EditCommand::ReverseTrain, "Reverse", false, [](CTrackView& view, wxWindow*) { view.ReverseFollowedTrain(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.GetFollowedTrain() != nullptr, state); }},
    {EditCommand::IgnoreGradient, "Ignore Gradient", false, [](CTrackView& view, wxWindow*) { view.IgnoreGradient(); },
     [](const CTrackView& view, CommandState& state) { Offered(view.CanIgnoreGradient(), state); }},
    {EditCommand::RecompileCurrentTrain, "Recompile Current Train", false,
     [](CTrackView& view, wxWindow*) { view.RecompileCurrentTrain(); }, nullptr},
    {EditCommand::ReloadDefinitions, "Reload Definitions", false,
     [](CTrackView& view, wxWindow*)
     {
         // Stands at the start of the handler, before the call that may take long, and is undone
         // when the handler returns.
         const wxBusyCursor busy;
         view.ReloadDefinitions();
     },
     nullptr},
    {EditCommand::RebuildStockIndex, "Rebuild Stock Index", false,
     [](CTrackView& view, wxWindow*)
     {
         // Declared before the rebuild so that the cursor changes first; destroying it afterwards
         // restores the earlier cursor.
         const wxBusyCursor busy;
         view.RebuildStockIndex();
     },
     nullptr},
    {EditCommand::RebuildSceneryIndex, "Rebuild Scenery Index", false,
     [](CTrackView& view, wxWindow*)
     {
         // Has the same scope as in the stock index command: the cursor is busy for the rebuild
         // and no longer.
         const wxBusyCursor busy;
         view.RebuildSceneryIndex();
     },
     nullptr},

    // Train windows and the small train dialogs.
    {TrainWindowCommand::EditTrain, "Edit Train", false, &TrainWindowCommands::EditTrain,
     [](const CTrackView& view, CommandState& state) { Offered(view.GetTrainAtClick() != nullptr, state); }},
    {TrainWindowCommand::EditTimetable, "Edit Timetable", false, &TrainWindowCommands::EditTimetable,
     [](const CTrackView& view, CommandState& state) { Offered(view.GetTrainAtClick() != nullptr, state); }},
    {TrainWindowCommand::EditDiagram, "Edit Diagram", false, &TrainWindowCommands::EditDiagram,
     [](const CTrackView& view, CommandState& state) { Offered(view.GetTrainAtClick() != nullptr, state); }},
    {TrainWindowCommand::ShowTrainRoster, "Show Train Roster", true, &TrainWindowCommands::ShowTrainRoster,
     [](const CTrackView& view, CommandState& state) { state.checked = view.GetTrainRoster() != nullptr; }},
    {TrainWindowCommand::TraceWindow, "Trace Window", true, &ToggleTraceWindow,
     [](const CTrackView& view, CommandState& state) { state.checked = view.GetTraceWindow() != nullptr; }},
    {TrainWindowCommand::SetTime, "Set Time", false, &TrainWindowCommands::SetTime, nullptr},
    {TrainWindowCommand::FastForward, "Fast Forward...", false,
     [](CTrackView& view, wxWindow*) { view.FastForward(); }, nullptr},
    {TrainWindowCommand::RenameRoute, "Rename route", false, &TrainWindowCommands::RenameRoute, nullptr},
    {TrainWindowCommand::GlobalStockChange, "Global Stock Change ...", false,
     &TrainWindowCommands::GlobalStockChange, nullptr},
    {TrainWindowCommand::GlobalSceneryChange, "Global Scenery Change ..", false,
     &TrainWindowCommands::GlobalSceneryChange, nullptr},
    {TrainWindowCommand::RunTrainToDistance, "Run train to distance\tF12", true,
     &TrainWindowCommands::RunTrainToDistance,
     [](const CTrackView& view, CommandState& state)
     { state.checked = view.IsRunningToDistance() && view.GetFollowedTrain() != nullptr; }},

    // The plan on screen and on paper.
    {EditCommand::Map, "Map", false, &ShowLayoutMap, nullptr},
    {EditCommand::Digitiser, "Digitiser", true, &ToggleDigitiser,
     [](const CTrackView& view, CommandState& state) { state.checked = IsDigitiserOpen(view); }},
    {EditCommand::Print, "Print...", false, &PrintLayoutPlan, nullptr},

    // Display and help.
    {EditCommand::Labels, "Labels\tF7", true, &ToggleLabels,
     [](const CTrackView& view, CommandState& state) { state.checked = view.IsShowLabels(); }},
    {EditCommand::VariableLighting, "Variable Lighting", true, &ToggleVariableLighting,
     [](const CTrackView& view, CommandState& state) { state.checked = view.GetOptions().variableLighting != 0; }},
    {EditCommand::LayoutProperties, "Layout Properties", false,
     [](CTrackView& view, wxWindow* parent) { view.OnLayoutProperties(parent); }, nullptr},
    {EditCommand::Preferences, "Preferences", false,
     [](CTrackView& view, wxWindow* parent) { view.OnPreferences(parent); }, nullptr},
    {EditCommand::UserGuide, "User Guide", false,
     [](CTrackView&, wxWindow*) { platform::CurrentHost().ShowHelp(UserGuidePage); }, nullptr},
    {EditCommand::Tutorials, "Tutorials", false,
     [](CTrackView&, wxWindow*) { platform::CurrentHost().ShowHelp(TutorialsPage); }, nullptr},
};

} // namespace

// Runs the work before returning, so callers may hand in lambdas that capture their locals by
// reference. A view that was already paused stays paused afterwards. Calls can therefore be
// nested: the inner call finds the view paused and leaves it so, and the outer one resumes it.
// Work that opens a modal dialog keeps the simulation halted until the dialog closes.
void WhilePaused(LayoutView& view, const std::function<void()>& work)
{
    // Taken before PauseSimulation, since afterwards the view could no longer tell a pause made
    // here from one the user had made.
    const bool pausedHere = !view.IsPaused();
    if (pausedHere)
        view.PauseSimulation();
    work();
    // Resumes only what this call paused. Running it without the test would start a simulation
    // that the user had stopped.
    if (pausedHere)
        view.RunSimulation();
}

// The span points into a list that lives until the program ends and is not changed once built, so
// callers may keep it and pointers to its entries.
std::span<const ViewCommandEntry> ViewCommandEntries()
{
    // The list is built on the first call, and later calls return the same one. Building it on
    // demand avoids relying on the order in which static objects of different source files are
    // initialised.
    static const std::vector<Entry> all = []
    {
        // The entries of this table go in first, which matters to FindViewCommandEntry: for an id
        // used twice, the earlier entry is the one found.
        std::vector<Entry> entries(std::begin(Entries), std::end(Entries));
        // This function and the two that follow run while the static list is still being
        // initialised. They must not call ViewCommandEntries themselves, as entering that
        // initialisation again is undefined behaviour. Their entries are copied, so the joined
        // list does not depend on the spans afterwards.
        const std::span<const Entry> features = FeatureCommandEntries();
        entries.insert(entries.end(), features.begin(), features.end());
        const std::span<const Entry> switches = ViewSwitchCommandEntries();
        entries.insert(entries.end(), switches.begin(), switches.end());
        const std::span<const Entry> sceneryTools = SceneryToolCommandEntries();
        entries.insert(entries.end(), sceneryTools.begin(), sceneryTools.end());
        return entries;
    }();
    return all;
}

// Returns null for an id that no table holds, so callers must test the result before using it. A
// pointer to a found entry stays valid, because the joined list is not altered after it is built.
const ViewCommandEntry* FindViewCommandEntry(int id)
{
    const std::span<const Entry> entries = ViewCommandEntries();
    // A plain search from the front, as the joined list is in table order and not sorted by id.
    // Entries can be added anywhere without upsetting it.
    const auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    // Dereferencing the iterator and taking the address turns it into a pointer. That is done only
    // when something was found, since the end iterator must not be dereferenced.
    return found != entries.end() ? &*found : nullptr;
}

// Works the state out afresh on each call and stores nothing, so the answer is only as current as
// the call. The view is const here: asking for a state cannot change it through this reference.
CommandState ViewCommandEntryState(const ViewCommandEntry& entry, const CTrackView& view)
{
    CommandState state;
    // An entry without an update function keeps the default state, as "Set Time" and "Print..."
    // do.
    if (entry.update != nullptr)
        entry.update(view, state);
    // Tested after the update function so that it has the last word: an entry with nothing to run
    // is disabled even if its update function had just enabled it. A check mark that was set
    // remains. The rows of the table above all have a run function, so this matters only for
    // entries that come from elsewhere.
    if (entry.run == nullptr)
        state.enabled = false;
    return state;
}
