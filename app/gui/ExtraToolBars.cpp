/*
 * Holds the fixed tables that describe the extra tool bars: each button's command, picture, tip
 * and whether it shows a check mark. ExtraBars hands them out by reference, and the main frame
 * builds its bars from them in table order. Nothing here handles a command. The button only
 * carries its number, and the handlers are bound elsewhere.
 */
#include "app/gui/ExtraToolBars.h"

#include "render/gui/TrainWindowCommands.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewSwitchCommands.h"
#include "ui/gui/SceneryToolCommands.h"

namespace
{

using G = ToolGlyph;
namespace S = SwitchCommand;
namespace B = BarCommand;

// Command 0 marks the entry as a separator. The frame tests that number alone, so the glyph given
// here is never drawn.
constexpr ExtraButton Separator{0, G::New, "", false};

constexpr ExtraButton ViewButtons[] = {
    {EditCommand::Labels, G::Label, "Labels", true},
    {S::TrackAids, G::Marker, "Track Aids", true},
};

// The speeds show check marks, while Run, Pause and Step are plain buttons.
constexpr ExtraButton SimulationButtons[] = {
    {EditCommand::Run, G::Run, "Run", false},
    {EditCommand::Pause, G::Pause, "Pause", false},
    {ViewCommand::Step, G::Step, "Step", false},
    Separator,
    {S::Speed1x, G::Speed1, "1x", true},
    {S::Speed2x, G::Speed2, "2x", true},
    {S::Speed5x, G::Speed5, "5x", true},
};

constexpr ExtraButton TrackButtons[] = {
    {B::LayTrack, G::Straight, "Lay Track", true},
    {B::EditTrack, G::Curve, "Edit Track", true},
    {S::TrackOptions, G::Options, "Track Options", true},
};

constexpr ExtraButton TrainButtons[] = {
    {TrainWindowCommand::EditTrain, G::Train, "Edit Train", false},
    {ViewCommand::DriveTrain, G::Drive, "Drive Train", false},
    {TrainWindowCommand::EditTimetable, G::Clock, "Edit Timetable", false},
    {EditCommand::IgnoreGradient, G::Gradient, "Ignore Gradient", false},
    {EditCommand::ReverseTrain, G::Reverse, "Reverse", false},
};

constexpr ExtraButton TerrainButtons[] = {
    {SceneryToolCommand::TerrainMode, G::Hill, "Terrain Mode", true},
    {SceneryToolCommand::TerrainEraser, G::Erase, "Terrain Eraser", true},
    {SceneryToolCommand::PaintTerrainTexture, G::Paint, "Paint Terrain Texture", true},
    {SceneryToolCommand::SetTerrainHeight, G::Raise, "Set Terrain Height", true},
    Separator,
    {B::GenerateTerrain, G::Generate, "Generate Terrain", false},
    Separator,
    {S::ShowTerrainPoints, G::TerrainPoints, "Show Terrain Points", true},
    {S::ShowTerrain, G::Eye, "Show Terrain", true},
};

// No tips: the diagnostic switches have no names of their own.
constexpr ExtraButton DiagnosticButtons[] = {
    {S::DetailedStatistics, G::Chart, "", true},
    {S::TerrainBlockCheck, G::Grid, "", true},
    {S::ShorterCurveSteps, G::Curve, "", true},
    {S::CachedAwsRamps, G::Signal, "", true},
    {S::TimingList, G::Clock, "", true},
};

// The order is shared with the main frame, which uses one index for the bar's name here, its
// window and its entry in the Toolbars menu. The spans only point at the tables above, which live
// as long as the program.
const std::array<ExtraBar, 6> Bars = {{
    {"View", ViewButtons},
    {"Simulation", SimulationButtons},
    {"Track", TrackButtons},
    {"Train", TrainButtons},
    {"Terrain", TerrainButtons},
    {"Diagnostics", DiagnosticButtons},
}};

} // namespace

const std::array<ExtraBar, 6>& ExtraBars()
{
    return Bars;
}
