#include "platform/gui/BarDockingManager.h"

#include <wx/aui/floatpane.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <utility>

namespace platform
{

namespace
{

// A bar's own floating window, which waits for its frame to be shown before
// it shows itself.
class FloatingBarFrame final : public wxAuiFloatingFrame
{
public:
    FloatingBarFrame(wxWindow* frame, wxAuiManager* manager, const wxAuiPaneInfo& pane)
        : wxAuiFloatingFrame(frame, manager, pane), frame_(frame)
    {
        frame_->Bind(wxEVT_SHOW, &FloatingBarFrame::OnFrameShown, this);
    }

    bool Show(bool show = true) override
    {
        waiting_ = show && !frame_->IsShown();
        if (waiting_)
            return false;
        return wxAuiFloatingFrame::Show(show);
    }

private:
    void OnFrameShown(wxShowEvent& event)
    {
        event.Skip();
        if (event.IsShown() && waiting_)
            Show();
    }

    wxWindow* frame_;
    bool waiting_ = false;
};

} // namespace

std::optional<int> DockingEdgeAt(const wxSize& client, const wxPoint& pointer)
{
    if (!wxRect(client).Contains(pointer))
        return std::nullopt;
    const std::array<std::pair<int, int>, 4> distances = {{
        {pointer.x, wxAUI_DOCK_LEFT},
        {pointer.y, wxAUI_DOCK_TOP},
        {client.x - 1 - pointer.x, wxAUI_DOCK_RIGHT},
        {client.y - 1 - pointer.y, wxAUI_DOCK_BOTTOM},
    }};
    const auto nearest = std::min_element(distances.begin(), distances.end());
    if (nearest->first >= BarDockingManager::DockingReach)
        return std::nullopt;
    return nearest->second;
}

wxAuiFloatingFrame* BarDockingManager::CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane)
{
    return new FloatingBarFrame(parent, this, pane);
}

bool BarDockingManager::ProcessDockResult(wxAuiPaneInfo& target, const wxAuiPaneInfo& proposed)
{
    // The toolkit's manager floats a bar dropped anywhere inside the frame
    // but on a dock.
    if (!proposed.IsToolbar() || !proposed.IsFloating())
        return wxAuiManager::ProcessDockResult(target, proposed);
    const wxPoint pointer = PointerInFrame();
    const std::optional<int> edge = DockingEdgeAt(GetManagedWindow()->GetClientSize(), pointer);
    if (!edge)
        return wxAuiManager::ProcessDockResult(target, proposed);
    wxAuiPaneInfo docked = proposed;
    docked.Dock().Direction(*edge).Row(0);
    const bool upright = *edge == wxAUI_DOCK_LEFT || *edge == wxAUI_DOCK_RIGHT;
    docked.Position(std::max(0, (upright ? pointer.y : pointer.x) - GetDockPixelOffset(docked)));
    return wxAuiManager::ProcessDockResult(target, docked);
}

wxPoint BarDockingManager::PointerInFrame() const
{
    return GetManagedWindow()->ScreenToClient(wxGetMousePosition());
}

} // namespace platform
