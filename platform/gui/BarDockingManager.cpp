#include "platform/gui/BarDockingManager.h"

#include "platform/gui/MenuKeys.h"
#include "platform/gui/ScreenFit.h"

#include <wx/aui/dockart.h>
#include <wx/aui/floatpane.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace platform
{

namespace
{

// A bar's own floating window.
//
// It shows itself only once its frame is on the screen (see
// BarDockingManager::FrameOnScreen).
//
// The keys of its frame's menus work in it as in the frame: the window
// manager gives it the keyboard when it is dragged or clicked. As in the
// frame, a text box of the bar takes the keys that edit it first, and the
// key of a disabled item goes on to the box or bar.
//
// It follows a drag by the window manager itself: the toolkit's own window
// takes no drag as begun until one step of it moves the window by 3 pixels
// or less, so a bar dragged fast was never dropped anywhere.
class FloatingBarFrame final : public wxAuiFloatingFrame
{
public:
    FloatingBarFrame(wxWindow* frame, BarDockingManager* manager, const wxAuiPaneInfo& pane)
        : wxAuiFloatingFrame(frame, manager, pane), bar_(pane.window), lastRect_(GetRect())
    {
        Bind(wxEVT_MOVE, &FloatingBarFrame::OnMoved, this);
        Bind(wxEVT_CHAR_HOOK, &FloatingBarFrame::OnKey, this);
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
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override
    {
        const bool placing = std::exchange(placing_, true);
        wxAuiFloatingFrame::DoSetSize(x, y, width, height, sizeFlags);
        placing_ = placing;
    }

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

    void OnKey(wxKeyEvent& event)
    {
        auto* frame = wxDynamicCast(GetParent(), wxFrame);
        if (frame == nullptr || TextBoxTakesKey(FindFocus(), event) || !RunMenuCommandForKey(*frame, event))
            event.Skip();
    }

    // In place of the toolkit's own tracking of a drag, which the event
    // does not reach.
    void OnMoved(wxMoveEvent&)
    {
        const wxRect now = GetRect();
        const wxRect before = std::exchange(lastRect_, now);
        if (IsOwnPane())
            GetOwnerManager()->GetPane(bar_).floating_pos = now.GetPosition();
        // A window whose size changed with its place was sized by a border;
        // the program's own moves are no drag.
        if (before.IsEmpty() || before.GetSize() != now.GetSize() || placing_ || !IsOwnPane())
            return;
        // Busy while the bar was dragged, the program hears of the moves
        // only once the button is up: the last of them is the drop, which
        // leaves the pointer on the title bar. The window manager places
        // the window too.
        const bool held = wxGetMouseState().LeftIsDown();
        if (!held && !dropWatch_.IsRunning() && !PointerOnTitleBar())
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
        if (!held)
            Drop();
    }

    // The window manager moves the window while it holds the pointer: no
    // event tells the window that the button went up, and while the
    // program is busy no idle time may come either. The button is looked
    // at until it is.
    void OnDropWatch(wxTimerEvent&)
    {
        if (!wxGetMouseState().LeftIsDown())
            Drop();
    }

    void Drop()
    {
        dropWatch_.Stop();
        OnMoveFinished();
    }

    // Asked of the window's client area where it is now: the toolkit
    // hears of its window's place only as it handles its events.
    bool PointerOnTitleBar() const
    {
        const wxRect client(ClientToScreen(wxPoint()), GetClientSize());
        const wxSize frame = GetSize() - client.GetSize();
        const wxRect titleBar(client.x - frame.x / 2, client.y - frame.y, client.width + frame.x, frame.y);
        return titleBar.Contains(wxGetMousePosition());
    }

    static constexpr int DropWatchMs = 30;

    wxWindow* bar_;
    wxTimer dropWatch_;
    wxRect lastRect_;
    // Moving or sizing the window itself.
    bool placing_ = false;
};

bool AlongWidth(int edge)
{
    return edge == wxAUI_DOCK_TOP || edge == wxAUI_DOCK_BOTTOM;
}

// The room a docked pane takes along its edge, or across it, as the
// manager lays it out: with its border, its caption and its own gripper.
int PaneExtent(const wxAuiPaneInfo& pane, wxAuiDockArt& art, bool along)
{
    const bool horizontal = AlongWidth(pane.dock_direction) == along;
    int extent = horizontal ? pane.best_size.x : pane.best_size.y;
    if (pane.HasBorder())
        extent += 2 * art.GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
    if (pane.HasGripper() && pane.HasGripperTop() != horizontal)
        extent += art.GetMetric(wxAUI_DOCKART_GRIPPER_SIZE);
    if (pane.HasCaption() && !horizontal)
        extent += art.GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
    return extent;
}

// Places the bars of one row, in their order along it, where the manager
// lays them out: none over the one before it. The last ones then come back
// from the edge's end as far as they must. Whether any moved.
bool FitRow(std::vector<wxAuiPaneInfo*>& bars, int edgeLength, wxAuiDockArt& art)
{
    std::stable_sort(bars.begin(), bars.end(),
                     [](const wxAuiPaneInfo* a, const wxAuiPaneInfo* b)
                     { return a->dock_pos < b->dock_pos; });
    std::vector<int> places;
    int end = 0;
    for (const wxAuiPaneInfo* bar : bars)
    {
        places.push_back(std::max(bar->dock_pos, end));
        end = places.back() + PaneExtent(*bar, art, true);
    }
    int limit = edgeLength;
    for (std::size_t i = bars.size(); i-- > 0;)
    {
        places[i] = std::min(places[i], limit - PaneExtent(*bars[i], art, true));
        limit = places[i];
    }
    end = 0;
    for (std::size_t i = 0; i < bars.size(); ++i)
    {
        places[i] = std::max(places[i], end);
        end = places[i] + PaneExtent(*bars[i], art, true);
    }
    bool moved = false;
    for (std::size_t i = 0; i < bars.size(); ++i)
    {
        moved = moved || bars[i]->dock_pos != places[i];
        bars[i]->dock_pos = places[i];
    }
    return moved;
}

} // namespace

bool KeepDockedBarsWithinEdges(wxAuiManager& manager, wxAuiPaneInfo* dropped)
{
    const wxWindow* frame = manager.GetManagedWindow();
    wxAuiDockArt* art = manager.GetArtProvider();
    if (frame == nullptr || art == nullptr)
        return false;
    // Rows by edge, layer and row; the thickness of those along the top and
    // bottom, which the upright edges of their layer and the layers inside
    // it lie between. A hidden bar takes no room in its row, but is to lie
    // within its edge when it shows again.
    std::map<std::tuple<int, int, int>, std::vector<wxAuiPaneInfo*>> rows;
    std::vector<std::pair<std::tuple<int, int, int>, std::vector<wxAuiPaneInfo*>>> hidden;
    std::map<std::tuple<int, int, int>, int> thickness;
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (std::size_t i = 0; i < panes.GetCount(); ++i)
    {
        wxAuiPaneInfo* pane = dropped != nullptr && panes[i].window == dropped->window ? dropped : &panes[i];
        if (pane->IsFloating() || pane->dock_direction == wxAUI_DOCK_CENTER)
            continue;
        const std::tuple<int, int, int> row(pane->dock_direction, pane->dock_layer, pane->dock_row);
        if (!pane->IsShown())
        {
            if (pane->IsToolbar())
                hidden.emplace_back(row, std::vector<wxAuiPaneInfo*>{pane});
            continue;
        }
        if (AlongWidth(pane->dock_direction))
            thickness[row] = std::max(thickness[row], PaneExtent(*pane, *art, false));
        if (pane->IsToolbar())
            rows[row].push_back(pane);
    }
    const wxSize client = frame->GetClientSize();
    bool moved = false;
    const auto fit = [&](const std::tuple<int, int, int>& row, std::vector<wxAuiPaneInfo*>& bars)
    {
        const auto [edge, layer, index] = row;
        int edgeLength = AlongWidth(edge) ? client.x : client.y;
        if (!AlongWidth(edge))
        {
            for (const auto& [across, pixels] : thickness)
                edgeLength -= std::get<1>(across) >= layer ? pixels : 0;
        }
        moved = FitRow(bars, edgeLength, *art) || moved;
    };
    for (auto& [row, bars] : rows)
        fit(row, bars);
    for (auto& [row, bars] : hidden)
        fit(row, bars);
    return moved;
}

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
    Bind(wxEVT_SIZE, &BarDockingManager::OnFrameSized, this);
}

void BarDockingManager::OnFrameSized(wxSizeEvent& event)
{
    event.Skip();
    if (KeepDockedBarsWithinEdges(*this))
        Update();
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
    wxAuiPaneInfo docked = proposed;
    if (proposed.IsToolbar() && proposed.IsFloating())
    {
        const wxPoint pointer = PointerInFrame();
        if (const std::optional<int> edge = DockingEdgeAt(GetManagedWindow()->GetClientSize(), pointer))
        {
            docked.Dock().Direction(*edge).Row(0);
            docked.Position(
                std::max(0, (AlongWidth(*edge) ? pointer.x : pointer.y) - GetDockPixelOffset(docked)));
        }
    }
    if (!wxAuiManager::ProcessDockResult(target, docked))
        return false;
    // The toolkit's manager gives the bar its length along the edge only
    // now; near the edge's end the bar would be squeezed down to its grip.
    if (target.IsToolbar() && target.IsDocked())
        KeepDockedBarsWithinEdges(*this, &target);
    return true;
}

wxPoint BarDockingManager::PointerInFrame() const
{
    return GetManagedWindow()->ScreenToClient(wxGetMousePosition());
}

} // namespace platform
