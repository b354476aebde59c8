/*
 * Moves the view's one tool mode between NoTool and the tools, and reads that same mode back for
 * the menu checks, so Lay Track, Edit Track and Build Track can never show as checked together.
 */
#include "ui/ToolCommands.h"

#include "render/TrackView.h"
#include "render/ViewWindow.h"

namespace ToolCommands
{

namespace
{

// Picking the tool already in use ends in NoTool, the state in which Build Track is checked.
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
    view.SetToolMode(CTrackView::SelectAreaTool);
    // The corners are edited in a copy, so the change counts only once SetSelectedArea hands it
    // back.
    std::array<float, 4> corners = view.GetSelectedArea();
    // No rectangle until the next press starts one.
    corners[0] = -1.0f;
    view.SetSelectedArea(corners);
    if (ViewWindow* window = view.GetWindow())
        window->SetCursorShape(ViewCursor::AreaCross);
    view.Redraw();
}

void TrackAids(CTrackView& view)
{
    // Any nonzero value counts as on and turns to 0.
    view.Options().trackAids = view.GetOptions().trackAids != 0 ? 0 : 1;
    view.UpdateDaylight(0);
    view.Redraw();
}

bool IsTrackAidsChecked(const CTrackView& view)
{
    return view.GetOptions().trackAids != 0;
}

} // namespace ToolCommands
