#include "platform/gui/DockedToolBar.h"

#include "platform/core/SettingsStore.h"
#include "platform/gui/WxText.h"

#include <wx/display.h>

namespace platform
{

namespace
{

constexpr const char* PlacesSection = "Toolbars";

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
    // The floating bars' windows came before their frame: shown later, it
    // would cover them where no window manager keeps them above it. The
    // toolkit may show a frame only once the program is idle.
    wxWindow* frame = manager.GetManagedWindow();
    frame->Bind(wxEVT_IDLE,
                [&manager, frame, raised = false](wxIdleEvent& event) mutable
                {
                    event.Skip();
                    if (raised || !frame->IsShownOnScreen())
                        return;
                    raised = true;
                    const wxAuiPaneInfoArray& all = manager.GetAllPanes();
                    for (std::size_t i = 0; i < all.GetCount(); ++i)
                    {
                        if (all[i].IsFloating() && all[i].frame != nullptr)
                            all[i].frame->Raise();
                    }
                });
}

void RestoreToolBarPlace(wxAuiManager& manager, wxAuiPaneInfo& pane)
{
    const std::string kept = ProgramSettingsStore().GetString(PlacesSection, FromWx(pane.name), "");
    if (kept.empty())
        return;
    wxAuiPaneInfo place = pane;
    manager.LoadPaneInfo(ToWx(kept), place);
    // Only the place comes back: the pane stays what it is.
    if (place.name != pane.name || !place.IsToolbar())
        return;
    place.Show(pane.IsShown());
    if (place.IsFloating() && wxDisplay::GetFromPoint(place.floating_pos + wxPoint(8, 8)) == wxNOT_FOUND)
        place.Dock();
    pane.SafeSet(place);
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
