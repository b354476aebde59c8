/*
 * Holds the tool commands as changes to one tool mode in the view, which the check marks read
 * back, so no two tools can be on at once. Plain tools go through Toggle, while texture painting
 * and spraying first need a texture or a tree kind and leave the mode alone without it. Track aids
 * and the fixed terrain height are options beside the mode and combine with whichever tool is on.
 */
#include "ui/draw/ToolCommands.h"

#include "app/StatusPanes.h"
#include "common/ProgramFolder.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"

#include <algorithm>
#include <optional>

namespace ToolCommands
{

namespace
{

// Choosing another tool replaces the present one directly: with Lay Track on, Edit Track gives
// EditTrackTool, and Edit Track once more gives NoTool.
void Toggle(CTrackView& view, int tool)
{
    view.SetToolMode(view.GetToolMode() == tool ? CTrackView::NoTool : tool);
    view.Redraw();
}

} // namespace

void LayTrack(CTrackView& view)
{
    Toggle(view, CTrackView::LayTrackTool);
}

bool IsLayTrackChecked(const CTrackView& view)
{
    return view.GetToolMode() == CTrackView::LayTrackTool;
}

void EditTrack(CTrackView& view)
{
    Toggle(view, CTrackView::EditTrackTool);
}

bool IsEditTrackChecked(const CTrackView& view)
{
    return view.GetToolMode() == CTrackView::EditTrackTool;
}

void BuildTrack(CTrackView& view)
{
    view.SetToolMode(CTrackView::NoTool);
    view.Redraw();
}

bool IsBuildTrackChecked(const CTrackView& view)
{
    return view.GetToolMode() == CTrackView::NoTool;
}

void SelectArea(CTrackView& view)
{
    // Set outright rather than toggled, so choosing it again stays in the tool and only clears the
    // rectangle.
    view.SetToolMode(CTrackView::SelectAreaTool);
    // No rectangle until the next press starts one: nothing of the last one
    // may pass for part of it.
    view.SetSelectionCorners({-1.0f, -1.0f, -1.0f, -1.0f});
    if (ViewWindow* window = view.GetWindow())
        window->SetCursorShape(ViewCursor::AreaCross);
    view.Redraw();
}

void TrackAids(CTrackView& view)
{
    // The option is kept as 0 or 1; any other nonzero value counts as on and becomes 0.
    view.Options().trackAids = view.GetOptions().trackAids != 0 ? 0 : 1;
    view.UpdateDaylight(0);
    view.Redraw();
}

bool IsTrackAidsChecked(const CTrackView& view)
{
    return view.GetOptions().trackAids != 0;
}

void CreateFence(CTrackView& view)
{
    Toggle(view, CTrackView::CreateFenceTool);
}

void SceneryEraser(CTrackView& view)
{
    Toggle(view, CTrackView::SceneryEraserTool);
}

void TerrainMode(CTrackView& view)
{
    Toggle(view, CTrackView::TerrainTool);
}

void TerrainEraser(CTrackView& view)
{
    Toggle(view, CTrackView::TerrainEraserTool);
}

bool IsToolChecked(const CTrackView& view, int tool)
{
    return view.GetToolMode() == tool;
}

void PaintTerrainTexture(CTrackView& view)
{
    // Switching off needs no file, so this comes before the dialog.
    if (view.GetToolMode() == CTrackView::PaintTextureTool)
    {
        Toggle(view, CTrackView::PaintTextureTool);
        return;
    }
    platform::FileDialogRequest request;
    request.title = "Choose Terrain Texture:";
    request.filter = "Textures|*.bmp";
    request.defaultExtension = "bmp";
    request.startFolder = GetProgramFolder() + "/textures";
    // The view holds the name in code page 1252 while the dialog works in UTF-8, so it is
    // converted here and back again below.
    request.fileName = platform::Cp1252ToUtf8(view.GetTerrainTexture());
    const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request);
    if (!path)
        return;
    // The terrain keeps the file's name alone and finds it in the textures
    // folder.
    view.SetTerrainTexture(platform::Utf8ToCp1252(platform::FileNameOf(*path)));
    // The mode changes only after a texture is chosen and set; a cancelled dialog leaves the
    // earlier tool and texture.
    view.SetToolMode(CTrackView::PaintTextureTool);
    view.Redraw();
}

void SetTerrainHeight(CTrackView& view)
{
    // The mode is switched before the height is asked for, so cancelling the question leaves it on
    // with the earlier height.
    const bool on = !view.IsFixedTerrainHeight();
    view.SetFixedTerrainHeight(on);
    if (!on || view.GetWindow() == nullptr)
        return;
    if (const std::optional<float> height = view.GetWindow()->AskElevation(view.GetNewTerrainPointHeight()))
        view.SetNewTerrainPointHeight(*height);
}

bool StartSpraying(CTrackView& view)
{
    const TreeBrush& chosen = view.SprayGunValues();
    // A kind of 0 is an empty choice. The test comes before any change to the view, which is what
    // keeps the old brush and tool on refusal.
    if (std::none_of(chosen.kinds.begin(), chosen.kinds.end(), [](std::int32_t kind) { return kind != 0; }))
    {
        platform::ShowMessage("You must select at least one tree type");
        return false;
    }
    view.SetSpraySettings(chosen);
    view.SetToolMode(CTrackView::SprayTool);
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::ModeId), "Spray");
    if (ViewWindow* window = view.GetWindow())
        window->SetCursorShape(ViewCursor::Brush);
    return true;
}

} // namespace ToolCommands
