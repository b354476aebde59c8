/*
 * Supplies the scenery and terrain tools as a table of commands, each with an id, a text, a
 * function that runs it and one that reports its check mark. The functions hold no state: they get
 * the view on each call, and the check mark is read from it.
 */
#include "ui/gui/SceneryToolCommands.h"

#include "app/gui/MainFrame.h"
#include "render/TrackView.h"
#include "terrain/gui/FenceToolDialog.h"
#include "terrain/gui/SprayGunDialog.h"
#include "ui/draw/ToolCommands.h"

namespace
{

using Entry = ViewCommandEntry;

// The tool is a template argument because the table holds plain function pointers, which cannot
// carry a value; each tool gets its own instance.
template <int Tool> void UpdateTool(const CTrackView& view, CommandState& state)
{
    state.checked = ToolCommands::IsToolChecked(view, Tool);
}

// The main window's bars show the terrain tools while the terrain tool is on.
void TerrainMode(CTrackView& view, wxWindow* parent)
{
    ToolCommands::TerrainMode(view);
    // When the parent is not the main window the cast gives null, and only the view changes.
    if (auto* frame = dynamic_cast<CMainFrame*>(parent))
        frame->ArrangeToolBars();
}

// Fixed terrain height is a setting of the view, not a tool, so the last entry reads its own flag.
constexpr Entry Entries[] = {
    {SceneryToolCommand::CreateFence, "Create Fence", true,
     [](CTrackView& view, wxWindow* parent) { RunCreateFence(parent, view); },
     &UpdateTool<CTrackView::CreateFenceTool>},
    {SceneryToolCommand::SprayGun, "Tree and Bush spraygun", true,
     [](CTrackView& view, wxWindow* parent) { WhilePaused(view, [&] { RunSprayGun(parent, view); }); },
     &UpdateTool<CTrackView::SprayTool>},
    {SceneryToolCommand::SceneryEraser, "Scenery Eraser", true,
     [](CTrackView& view, wxWindow*) { ToolCommands::SceneryEraser(view); },
     &UpdateTool<CTrackView::SceneryEraserTool>},
    {SceneryToolCommand::TerrainMode, "Terrain Mode", true, &TerrainMode,
     &UpdateTool<CTrackView::TerrainTool>},
    {SceneryToolCommand::TerrainEraser, "Terrain Eraser", true,
     [](CTrackView& view, wxWindow*) { ToolCommands::TerrainEraser(view); },
     &UpdateTool<CTrackView::TerrainEraserTool>},
    {SceneryToolCommand::PaintTerrainTexture, "Paint Terrain Texture", true,
     [](CTrackView& view, wxWindow*) { ToolCommands::PaintTerrainTexture(view); },
     &UpdateTool<CTrackView::PaintTextureTool>},
    {SceneryToolCommand::SetTerrainHeight, "Set Terrain Height", true,
     [](CTrackView& view, wxWindow*) { ToolCommands::SetTerrainHeight(view); },
     [](const CTrackView& view, CommandState& state) { state.checked = view.IsFixedTerrainHeight(); }},
};

} // namespace

std::span<const ViewCommandEntry> SceneryToolCommandEntries()
{
    // The span points at a table with static storage, so it stays valid for the whole run.
    return Entries;
}
