#include "platform/gui/BarDockingManager.h"

#include "platform/gui/ScreenFit.h"

#include <wx/aui/floatpane.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace platform
{

namespace
{

// A bar's own floating window.
//
// It shows itself only once its frame is on the screen (see
// BarDockingManager::FrameOnScreen).
//
// It follows a drag by the window manager itself: the toolkit's own window
// takes no drag as begun until one step of it moves the window by 3 pixels
// or less, so a bar dragged fast was never dropped anywhere.
class FloatingBarFrame final : public wxAuiFloatingFrame
{
public:
    FloatingBarFrame(wxWindow* frame, BarDockingManager* manager, const wxAuiPaneInfo& pane)
        : wxAuiFloatingFrame(frame, manager, pane), bar_(pane.window)
    {
        Bind(wxEVT_MOVE, &FloatingBarFrame::OnMoved, this);
        dropWatch_.Bind(wxEVT_TIMER, &FloatingBarFrame::OnDropWatch, this);
    }

    bool Show(bool show = true) override
    {
        // The manager shows it once the frame is on the screen.
        auto* manager = static_cast<BarDockingManager*>(GetOwnerManager());
        if (show && manager != nullptr && !manager->FrameOnScreen())
            return false;
        return wxAuiFloatingFrame::Show(show);
    }

protected:
    void OnMoveFinished() override
    {
        // Docked while it moved, the bar has left this window.
        if (!IsOwnPane())
            return;
        wxAuiFloatingFrame::OnMoveFinished();
        // Left floating, it stays where the person can take it again.
        if (IsOwnPane() && !IsBeingDeleted())
            MoveOntoWorkArea(*this);
        // Docked from the timer, it would wait for the next event to be
        // drawn in its new place.
        else
            bar_->Refresh();
    }

private:
    bool IsOwnPane()
    {
        wxAuiManager* manager = GetOwnerManager();
        if (manager == nullptr)
            return false;
        const wxAuiPaneInfo& pane = manager->GetPane(bar_);
        return pane.IsOk() && pane.IsFloating() && pane.frame == this;
    }

    // In place of the toolkit's own tracking of a drag, which the event
    // does not reach.
    void OnMoved(wxMoveEvent&)
    {
        const wxRect now = GetRect();
        const wxRect before = std::exchange(lastRect_, now);
        if (IsOwnPane())
            GetOwnerManager()->GetPane(bar_).floating_pos = now.GetPosition();
        // A window whose size changed with its place was sized by a border.
        if (!wxGetMouseState().LeftIsDown() || before.IsEmpty() || before.GetSize() != now.GetSize() ||
            !IsOwnPane())
            return;
        if (!dropWatch_.IsRunning())
        {
            dropWatch_.Start(DropWatchMs);
            OnMoveStart();
        }
        const wxPoint step = now.GetPosition() - before.GetPosition();
        const wxDirection towards = std::abs(step.x) >= std::abs(step.y) ? (step.x < 0 ? wxWEST : wxEAST)
                                                                         : (step.y < 0 ? wxNORTH : wxSOUTH);
        OnMoving(now, towards);
    }

    // The window manager moves the window while it holds the pointer: no
    // event tells the window that the button went up, and while the
    // program is busy no idle time may come either. The button is looked
    // at until it is.
    void OnDropWatch(wxTimerEvent&)
    {
        if (wxGetMouseState().LeftIsDown())
            return;
        dropWatch_.Stop();
        OnMoveFinished();
    }

    static constexpr int DropWatchMs = 30;

    wxWindow* bar_;
    wxTimer dropWatch_;
    wxRect lastRect_;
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

BarDockingManager::BarDockingManager(wxWindow* frame) : wxAuiManager(frame)
{
    // The frame's own events come to its manager first.
    Bind(wxEVT_SHOW, &BarDockingManager::OnFrameShown, this);
}

void BarDockingManager::OnFrameShown(wxShowEvent& event)
{
    event.Skip();
    frameOnScreen_ = event.IsShown();
    if (!frameOnScreen_)
        return;
    wxAuiPaneInfoArray& panes = GetAllPanes();
    for (std::size_t i = 0; i < panes.GetCount(); ++i)
    {
        const wxAuiPaneInfo& pane = panes[i];
        if (pane.IsFloating() && pane.IsShown() && pane.frame != nullptr && !pane.frame->IsShown())
            pane.frame->Show();
    }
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
