#include "platform/gui/DockedToolBar.h"

#include "platform/core/SettingsStore.h"
#include "platform/gui/BarDockingManager.h"
#include "platform/gui/WxText.h"

#include <wx/display.h>

namespace platform
{

namespace
{

constexpr const char* PlacesSection = "Toolbars";

// No display is this many pixels across.
constexpr int WidestDisplay = 16384;
// A bar is at least this thick: no frame shows more rows or layers of bars
// along an edge than a display has room for.
constexpr int ThinnestBar = 16;
constexpr int MostRows = WidestDisplay / ThinnestBar;

bool Within(int value, int least, int most)
{
    return value >= least && value <= most;
}

// A size the place leaves to the bar (-1) or one a display can hold.
bool CanHold(const wxSize& size)
{
    return (size.x == -1 || Within(size.x, 0, WidestDisplay)) &&
           (size.y == -1 || Within(size.y, 0, WidestDisplay));
}

// A kept place as the docking manager makes one: on an edge (floating, near
// the displays), in a row and layer a display has room for, at an
// offset along the edge and with sizes no larger than a display. The
// manager lays out every layer and row up to the highest, so a place far
// past them takes it minutes.
bool FrameCanShow(const wxAuiPaneInfo& place)
{
    const int edge = place.dock_direction;
    const bool onEdge = edge == wxAUI_DOCK_TOP || edge == wxAUI_DOCK_RIGHT || edge == wxAUI_DOCK_BOTTOM ||
                        edge == wxAUI_DOCK_LEFT;
    const bool nearDisplays = Within(place.floating_pos.x, -WidestDisplay, WidestDisplay) &&
                              Within(place.floating_pos.y, -WidestDisplay, WidestDisplay);
    if (!onEdge || (place.IsFloating() && !nearDisplays))
        return false;
    return Within(place.dock_layer, 0, MostRows) && Within(place.dock_row, 0, MostRows) &&
           Within(place.dock_pos, 0, WidestDisplay) && CanHold(place.best_size) && CanHold(place.min_size) &&
           CanHold(place.max_size) && CanHold(place.floating_size);
}

} // namespace

DockedToolBar::DockedToolBar(wxWindow* frame)
    : wxAuiToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_GRIPPER), frame_(frame)
{
}

wxAuiPaneInfo DockedToolBar::Pane(const std::string& name, const std::string& caption) const
{
    return wxAuiPaneInfo()
        .Name(ToWx(name))
        .Caption(ToWx(caption))
        .ToolbarPane()
        .Top()
        .Floatable(true)
        .Dockable(true)
        .CloseButton(false);
}

bool DockedToolBar::TryAfter(wxEvent& event)
{
    // A floating bar's window is a top-level window of its own, where the
    // bar's commands and button updates would end unheard.
    if (event.IsCommandEvent() && wxGetTopLevelParent(this) != frame_)
        return frame_->GetEventHandler()->ProcessEvent(event);
    return wxAuiToolBar::TryAfter(event);
}

void RestoreToolBarPlaces(wxAuiManager& manager)
{
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (std::size_t i = 0; i < panes.GetCount(); ++i)
    {
        if (panes[i].IsToolbar())
            RestoreToolBarPlace(manager, panes[i]);
    }
    manager.Update();
}

void RestoreToolBarPlace(wxAuiManager& manager, wxAuiPaneInfo& pane)
{
    const std::string kept = ProgramSettingsStore().GetString(PlacesSection, FromWx(pane.name), "");
    if (kept.empty())
        return;
    wxAuiPaneInfo place = pane;
    manager.LoadPaneInfo(ToWx(kept), place);
    // Only the place comes back: the pane stays what it is.
    if (place.name != pane.name || !place.IsToolbar() || !FrameCanShow(place))
        return;
    place.Show(pane.IsShown());
    if (place.IsFloating() && wxDisplay::GetFromPoint(place.floating_pos + wxPoint(8, 8)) == wxNOT_FOUND)
        place.Dock();
    pane.SafeSet(place);
    // Kept from a larger frame, or from before bars were kept within their
    // edge, it would leave the bar cut off.
    KeepDockedBarsWithinEdges(manager);
}

void KeepToolBarPlaces(wxAuiManager& manager)
{
    SettingsStore& settings = ProgramSettingsStore();
    const wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (std::size_t i = 0; i < panes.GetCount(); ++i)
    {
        wxAuiPaneInfo pane = panes[i];
        if (pane.IsToolbar())
            settings.SetString(PlacesSection, FromWx(pane.name), FromWx(manager.SavePaneInfo(pane)));
    }
}

} // namespace platform
