/*
 * Holds the table of the view's on/off and one-of-several commands: display switches, cameras,
 * speeds, diagnostic switches and program settings. Each row pairs a function that changes a value
 * with one that reads it back for the check mark, so the mark follows the stored state and not the
 * clicks. Templates over a member pointer or a number make the plain rows; commands with further
 * work have functions of their own. The values live in the view's options, the document, the
 * diagnostic flags or the program settings, and only the last are saved here.
 */
#include "render/gui/ViewSwitchCommands.h"

#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "network/CurveStepping.h"
#include "platform/core/FloatPrecision.h"
#include "render/DiagnosticSwitches.h"
#include "render/TrackView.h"
#include "render/ViewCamera.h"
#include "terrain/Terrain.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "ui/draw/ToolCommands.h"
#include "ui/gui/TrackOptionsDialog.h"

#include <cstdint>

namespace
{

using Entry = ViewCommandEntry;

// What a display switch does once its flag has turned.
enum class After
{
    Nothing,
    Redraw,
};

// The option is a template argument, so each use becomes a plain function that fits the entry's
// run pointer. Any value other than 0 counts as on and goes to 0; 0 goes to 1.
template <std::int32_t ViewOptions::*Flag, After after> void Toggle(CTrackView& view, wxWindow*)
{
    view.Options().*Flag = view.GetOptions().*Flag != 0 ? 0 : 1;
    if (after == After::Redraw)
        view.Redraw();
}

// Uses the same test against 0 as Toggle, so the mark and the next turn agree. The enabled state
// is left as the caller set it up.
template <std::int32_t ViewOptions::*Flag> void ShowFlag(const CTrackView& view, CommandState& state)
{
    state.checked = view.GetOptions().*Flag != 0;
}

// The live ground's blocks are made anew with what the view now asks.
void ResetTerrainBlocks(CTrackView& view)
{
    // Without a document or a terrain there are no blocks to clear, and the call does nothing.
    if (cTrackDoc* document = view.GetDocument(); document != nullptr && document->GetTerrain() != nullptr)
        document->GetTerrain()->ClearTerrainBlocks();
}

void ToggleOutlineTerrain(CTrackView& view, wxWindow* parent)
{
    // Toggle is told not to redraw because the blocks have to be cleared first; the redraw at the
    // end then works from the new flag and the cleared blocks.
    Toggle<&ViewOptions::outlineTerrain, After::Nothing>(view, parent);
    ResetTerrainBlocks(view);
    view.Redraw();
}

void ToggleOhle(CTrackView& view, wxWindow* parent)
{
    Toggle<&ViewOptions::showOhle, After::Redraw>(view, parent);
    // The links are rebuilt whichever way the switch turned.
    if (cTrackDoc* document = view.GetDocument())
        document->RebuildOHLELinks();
}

void ToggleDistanceFromZero(CTrackView& view, wxWindow* parent)
{
    Toggle<&ViewOptions::showDistanceFromZero, After::Nothing>(view, parent);
    // The distances are computed on both turns of the switch, after the flag has its new value.
    if (cTrackDoc* document = view.GetDocument())
        document->ComputeDistanceFromZero();
}

void ToggleSceneryMarkers(CTrackView& view, wxWindow* parent)
{
    Toggle<&ViewOptions::showSceneryMarkers, After::Nothing>(view, parent);
    // Comes between the turn of the flag and the redraw, so that the redraw is the last step and
    // follows both.
    view.UpdateDaylight(1);
    view.Redraw();
}

void ToggleFog(CTrackView& view, wxWindow* parent)
{
    Toggle<&ViewOptions::fogOn, After::Nothing>(view, parent);
    // Called after the flag has turned, on switching off as well as on.
    view.SetFogColourByTime();
}

// The ground plane's flag belongs to the document and not to the view's options, so Toggle cannot
// serve here. With no document only the redraw is left.
void ToggleGroundPlane(CTrackView& view, wxWindow*)
{
    if (cTrackDoc* document = view.GetDocument())
        document->SetGroundPlane(document->GetShowGroundPlane() != 0 ? 0 : 1);
    view.Redraw();
}

// With no document there is no flag to read, so the entry shows disabled and unchecked.
void ShowGroundPlane(const CTrackView& view, CommandState& state)
{
    const cTrackDoc* document = view.GetDocument();
    state.enabled = document != nullptr;
    state.checked = document != nullptr && document->GetShowGroundPlane() != 0;
}

// A camera key as pressed, with no flags and no repeat.
template <int Key> void Camera(CTrackView& view, wxWindow*)
{
    view.SetCameraMode(Key, 0, 0);
}

// The train cameras need a train to look at.
template <std::uint8_t Mode, std::uint8_t AlsoMode, bool NeedsTrain>
void ShowCamera(const CTrackView& view, CommandState& state)
{
    // Two modes can share one entry: Runby View is checked for both FixedRunby and TrainRunby. An
    // entry with a single mode passes it twice.
    const int mode = view.GetCabViewMode();
    state.checked = mode == Mode || mode == AlsoMode;
    state.enabled = !NeedsTrain || view.GetFollowedTrain() != nullptr;
}

// The bars show the new speed's button checked at once.
template <int Factor> void Speed(CTrackView& view, wxWindow* parent)
{
    view.SetSpeedFactor(Factor);
    // The parent may be some other window or none. The cast then gives null, and the speed still
    // changes but no bars are arranged.
    if (auto* frame = dynamic_cast<CMainFrame*>(parent))
        frame->ArrangeToolBars();
}

template <int Factor> void ShowSpeed(const CTrackView& view, CommandState& state)
{
    // The speeds exclude each other by this comparison alone. At a factor other than 1, 2 or 5
    // none of the three entries is checked.
    state.checked = view.GetSpeedFactor() == Factor;
}

// The setting belongs to the program, so the view is not used and a change holds for every view.
// It is saved at once, on each turn.
template <int ProgramSettingValues::*Setting> void ToggleSetting(CTrackView&, wxWindow*)
{
    ProgramSettings.*Setting = ProgramSettings.*Setting != 0 ? 0 : 1;
    SaveSettings();
}

template <int ProgramSettingValues::*Setting> void ShowSetting(const CTrackView&, CommandState& state)
{
    state.checked = ProgramSettings.*Setting != 0;
}

namespace S = SwitchCommand;
using O = ViewOptions;

// Each row gives the id, text, checkable flag, run function and update function, in the order of
// ViewCommandEntry's fields. The lambdas must stay free of captures, since only then do they
// convert to the plain function pointers that the entry holds. A key after a tab in the text, as
// in Cab View, is the entry's shortcut.
constexpr Entry SwitchEntries[] = {
    // Display switches.
    {S::ShowTerrainPoints, "Show Terrain Points", true, &Toggle<&O::showTerrainPoints, After::Redraw>,
     &ShowFlag<&O::showTerrainPoints>},
    {S::OutlineTerrain, "Outline Terrain", true, &ToggleOutlineTerrain, &ShowFlag<&O::outlineTerrain>},
    {S::HeadUpDisplay, "Head Up Display", true, &Toggle<&O::headUpDisplay, After::Nothing>,
     &ShowFlag<&O::headUpDisplay>},
    {S::SignalLocking, "Signal locking and routing", true,
     &Toggle<&O::signalLockingAndRouting, After::Redraw>, &ShowFlag<&O::signalLockingAndRouting>},
    {S::Coordinates, "Coordinates", true, &Toggle<&O::coordinates, After::Redraw>,
     &ShowFlag<&O::coordinates>},
    {S::SKeyStitching, "Enable 'S' key stitching", true, &Toggle<&O::sKeyStitching, After::Nothing>,
     &ShowFlag<&O::sKeyStitching>},
    {S::ShowTerrain, "Show Terrain", true, &Toggle<&O::showTerrain, After::Redraw>,
     &ShowFlag<&O::showTerrain>},
    {S::ShowOhle, "Show OHLE", true, &ToggleOhle, &ShowFlag<&O::showOhle>},
    {S::ShowScenery, "Show Scenery", true, &Toggle<&O::showScenery, After::Redraw>,
     &ShowFlag<&O::showScenery>},
    {S::ToDoMarkers, "ToDo Markers", true, &Toggle<&O::toDoMarkers, After::Redraw>,
     &ShowFlag<&O::toDoMarkers>},
    {S::DistanceFromZero, "Show Distance from Zero", true, &ToggleDistanceFromZero,
     &ShowFlag<&O::showDistanceFromZero>},
    {S::SignalTypeFlags, "Show signal type flags", true, &Toggle<&O::showSignalTypeFlags, After::Nothing>,
     &ShowFlag<&O::showSignalTypeFlags>},
    {S::Performance, "Performance", true,
     [](CTrackView& view, wxWindow*) { view.SetStatisticsShown(!view.IsStatisticsShown()); },
     [](const CTrackView& view, CommandState& state) { state.checked = view.IsStatisticsShown(); }},
    {S::SceneryMarkers, "Show Scenery Markers", true, &ToggleSceneryMarkers,
     &ShowFlag<&O::showSceneryMarkers>},
    {S::SignalAndPointLinks, "Signal and point links", true, &Toggle<&O::signalAndPointLinks, After::Nothing>,
     &ShowFlag<&O::signalAndPointLinks>},
    {S::GhostTrainMode, "Ghost Train Mode", true,
     [](CTrackView& view, wxWindow*) { view.SetGhostTrainMode(!view.IsGhostTrainMode()); },
     [](const CTrackView& view, CommandState& state)
     {
         // The mark shows the mode even while no train is followed; the entry is then disabled but
         // may still be checked.
         state.checked = view.IsGhostTrainMode();
         state.enabled = view.GetFollowedTrain() != nullptr;
     }},
    {S::TrackSettings, "Show Track Settings", true, &Toggle<&O::trackSettingLabels, After::Nothing>,
     &ShowFlag<&O::trackSettingLabels>},
    {S::ShuntAssignments, "Shunt Assignments", true, &Toggle<&O::shuntAssignmentLabels, After::Nothing>,
     &ShowFlag<&O::shuntAssignmentLabels>},
    {S::GroundPlane, "Ground Plane", true, &ToggleGroundPlane, &ShowGroundPlane},
    {S::DirectXFog, "DirectX Fog", true, &ToggleFog, &ShowFlag<&O::fogOn>},
    {S::AlertPopups, "Enable Pop-up alert boxes", true,
     [](CTrackView& view, wxWindow*) { view.SetAlertPopupsEnabled(!view.IsAlertPopupsEnabled()); },
     [](const CTrackView& view, CommandState& state) { state.checked = view.IsAlertPopupsEnabled(); }},

    // Cameras.
    {S::CabView, "Cab View\t1", true, &Camera<'1'>,
     &ShowCamera<ViewCamera::Cab, ViewCamera::SecondCab, true>},
    {S::ChaseView, "Chase View\t2", true, &Camera<'2'>,
     &ShowCamera<ViewCamera::Chase, ViewCamera::Chase, true>},
    {S::TailView, "Tail View\t3", true, &Camera<'3'>,
     &ShowCamera<ViewCamera::TrainBound, ViewCamera::TrainBound, true>},
    {S::RunbyView, "Runby View\t4", true, &Camera<'4'>,
     &ShowCamera<ViewCamera::FixedRunby, ViewCamera::TrainRunby, false>},
    {S::PlanView, "Plan View\t5", true, &Camera<'5'>, &ShowCamera<ViewCamera::Plan, ViewCamera::Plan, false>},
    {S::PerspectivePlan, "Perspective Plan\t6", true, &Camera<'6'>,
     &ShowCamera<ViewCamera::PerspectivePlan, ViewCamera::PerspectivePlan, false>},

    // Simulation speed.
    {S::Speed1x, "1x", true, &Speed<1>, &ShowSpeed<1>},
    {S::Speed2x, "2x", true, &Speed<2>, &ShowSpeed<2>},
    {S::Speed5x, "5x", true, &Speed<5>, &ShowSpeed<5>},

    // Tool bar buttons of commands the menus hold under their own entries.
    {S::TrackOptions, "Track Options", true,
     [](CTrackView& view, wxWindow* parent) { ToggleTrackOptionsWindow(parent, view); },
     [](const CTrackView& view, CommandState& state) { state.checked = IsTrackOptionsWindowOpen(view); }},
    {S::TrackAids, "Track Aids", true, [](CTrackView& view, wxWindow*) { ToolCommands::TrackAids(view); },
     [](const CTrackView& view, CommandState& state)
     { state.checked = ToolCommands::IsTrackAidsChecked(view); }},

    // The diagnostic bar.
    {S::DetailedStatistics, "Detailed statistics", true,
     [](CTrackView& view, wxWindow*)
     {
         // The diagnostic flags are shared by the whole program, not kept for each view, but only
         // the view that ran the command is redrawn here.
         Diagnostics::DetailedStatistics = !Diagnostics::DetailedStatistics;
         view.Redraw();
     },
     [](const CTrackView&, CommandState& state) { state.checked = Diagnostics::DetailedStatistics; }},
    {S::TerrainBlockCheck, "Make the ground anew", true,
     [](CTrackView& view, wxWindow*)
     {
         Diagnostics::TerrainBlockCheck = !Diagnostics::TerrainBlockCheck;
         view.Redraw();
         // The blocks are cleared on both turns of the switch, so none made under the old setting
         // is kept.
         ResetTerrainBlocks(view);
     },
     [](const CTrackView&, CommandState& state) { state.checked = Diagnostics::TerrainBlockCheck; }},
    {S::ShorterCurveSteps, "Shorter curve steps", true,
     [](CTrackView& view, wxWindow*)
     {
         CurveStepping::ShorterSteps = !CurveStepping::ShorterSteps;
         view.Redraw();
         // Made with 0 on both turns of the switch; the Cached AWS ramps switch makes the same
         // call with 1.
         platform::SetFloatPrecision(0);
     },
     [](const CTrackView&, CommandState& state) { state.checked = CurveStepping::ShorterSteps; }},
    {S::CachedAwsRamps, "Cached AWS ramps", true,
     [](CTrackView& view, wxWindow*)
     {
         Diagnostics::CacheAwsRamps = !Diagnostics::CacheAwsRamps;
         view.Redraw();
         platform::SetFloatPrecision(1);
     },
     [](const CTrackView&, CommandState& state) { state.checked = Diagnostics::CacheAwsRamps; }},
    {S::TimingList, "Timing list", true,
     [](CTrackView& view, wxWindow*)
     {
         Diagnostics::TimingList = !Diagnostics::TimingList;
         view.Redraw();
         // The followed train takes the next departure from where it stands.
         cTrackDoc* document = view.GetDocument();
         CTrain* train = view.GetFollowedTrain();
         // The departure is chosen anew on both turns of the switch. If the followed train, the
         // document or its timetable is missing, only the flag and the redraw take effect. The
         // train's head is passed by reference, so a followed train must have one.
         if (train != nullptr && document != nullptr && document->GetTimetable() != nullptr)
             document->GetTimetable()->SelectNextDeparture(*document, *train->GetHead());
     },
     [](const CTrackView&, CommandState& state) { state.checked = Diagnostics::TimingList; }},

    // Program-wide settings.
    {S::SoundOn, "Sound On", true, &ToggleSetting<&ProgramSettingValues::TrainSoundOn>,
     &ShowSetting<&ProgramSettingValues::TrainSoundOn>},
    {S::ControlMarkers, "Show Driving Control Markers", true,
     &ToggleSetting<&ProgramSettingValues::ControlMarkers>,
     &ShowSetting<&ProgramSettingValues::ControlMarkers>},
};

} // namespace

// The span only points at the table and owns nothing. The table is a constant that lasts as long
// as the program, so callers may keep the span and pointers to its entries.
std::span<const ViewCommandEntry> ViewSwitchCommandEntries()
{
    return SwitchEntries;
}
