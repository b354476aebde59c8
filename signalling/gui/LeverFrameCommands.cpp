#include "signalling/gui/LeverFrameCommands.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/gui/TrackViewCanvas.h"
#include "signalling/LeverFrame.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/gui/ConnectToFrameDialog.h"
#include "signalling/gui/EditLeverFrameDialog.h"
#include "signalling/gui/LeverFrameDialog.h"
#include "signalling/gui/OperateFrame.h"
#include "signalling/gui/RegisterPlace.h"
#include "terrain/SceneryItem.h"

#include <wx/choicdlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// The list of the frames to work, with room for a few names: a list lower
// than its scroll bar can be would leave the bar less than no room (the
// toolkit complains of it).
class FrameChooser : public wxSingleChoiceDialog
{
public:
    FrameChooser(wxWindow* parent, const wxArrayString& names)
        : wxSingleChoiceDialog(parent, "Lever frame to work:", "Work Lever Frame", names)
    {
        m_listbox->SetMinSize(wxSize(m_listbox->GetMinSize().x, ListRows * m_listbox->GetCharHeight()));
        GetSizer()->SetSizeHints(this);
    }

private:
    static constexpr int ListRows = 6;
};

// Where the operating window stands: clear of the menus and tool bars over
// the view, so that the command to leave the frame stays in reach, and of
// the levers and instruments the view shows in the box.
struct OperatingPlace
{
    void KeepClear()
    {
        if (window == nullptr || view == nullptr)
            return;
        RegisterSurroundings around;
        around.bars = platform::StripAbove(*view);
        around.view = view->GetScreenRect();
        for (const std::array<int, 2>& point : clickPoints)
            around.clickPoints.push_back(view->ClientToScreen(wxPoint(point[0], point[1])));
        for (const std::array<int, 2>& point : faceTops)
            around.faceTops.push_back(view->ClientToScreen(wxPoint(point[0], point[1])));
        platform::FitToDisplay(*window);
        around.area = platform::WorkArea(*window);
        const std::optional<wxRect> place = PlaceRegister(window->GetRect(), window->LeastHeight(), around);
        if (place && *place != window->GetRect())
            window->SetSize(*place);
    }

    wxWeakRef<dOperateFrame> window;
    wxWeakRef<wxWindow> view;
    std::vector<std::array<int, 2>> clickPoints;
    std::vector<std::array<int, 2>> faceTops;
};

// The frame's side of its window: closing the frame's end destroys it.
class OperatingWindow final : public LeverFrameWindow
{
public:
    OperatingWindow(dOperateFrame* window, wxWindow* view)
        : window_(window), place_(std::make_shared<OperatingPlace>(OperatingPlace{window, view, {}, {}}))
    {
        // Placed again should the window manager's frame take it off the
        // display.
        platform::PlaceAgainWhenFramed(*window, [place = place_] { place->KeepClear(); });
    }
    ~OperatingWindow() override
    {
        if (window_ != nullptr)
        {
            // Destroyed once its events are over, it must not reach the
            // frame meanwhile.
            window_->Detach();
            window_->Destroy();
        }
    }

    void Refresh() override
    {
        if (window_ != nullptr)
            window_->ShowFrame();
    }
    void CallAttention() override
    {
        if (window_ != nullptr)
            window_->CallAttention();
    }
    void AutoShrink(bool leaving) override
    {
        if (window_ != nullptr)
            window_->AutoShrink(leaving);
    }
    void ShowLocked(int x, int y, const std::string& title, const std::string& expression) override
    {
        if (window_ != nullptr)
            window_->ShowLocked(x, y, title, expression);
    }
    void StayClearOf(const std::vector<std::array<int, 2>>& clickPoints,
                     const std::vector<std::array<int, 2>>& faceTops) override
    {
        place_->clickPoints = clickPoints;
        place_->faceTops = faceTops;
        place_->KeepClear();
    }

private:
    // The main window takes its children with it when the program ends.
    wxWeakRef<dOperateFrame> window_;
    std::shared_ptr<OperatingPlace> place_;
};

// The frame's side of its locking editor: the editor stays made, hidden
// when closed, until the frame goes.
class LockingEditor final : public LockingEditorWindow
{
public:
    explicit LockingEditor(dEditLeverFrame* dialog) : dialog_(dialog) {}
    ~LockingEditor() override
    {
        if (dialog_ != nullptr)
            dialog_->Destroy();
    }

    void Open() override
    {
        if (dialog_ == nullptr)
            return;
        dialog_->Fill();
        dialog_->Show();
        dialog_->Raise();
    }

private:
    wxWeakRef<dEditLeverFrame> dialog_;
};

// Runs a dialog with the simulation paused, as every editing command does.
template <typename Run> void Paused(LayoutView* view, Run run)
{
    const bool wasRunning = view != nullptr && !view->IsPaused();
    if (view != nullptr)
        view->PauseSimulation();
    run();
    if (wasRunning)
        view->RunSimulation();
}

// A new frame starts with this many levers.
constexpr int NewFrameLevers = 24;

} // namespace

void NewLeverFrame(wxWindow* parent, cTrackDoc& document, LayoutView* view, float x, float y)
{
    cSceneryItem* box = cLeverFrame::FindSignalBox(document, x, y);
    if (!box)
        return;
    if (cLeverFrame* frame = cLeverFrame::FrameInBox(*box))
    {
        EditLeverFrameProperties(parent, *frame, view);
        return;
    }
    Paused(view, [&] {
        std::string name = document.GetLabelNear(box->GetX(), box->GetY());
        std::string prefix;
        int levers = NewFrameLevers;
        dLeverFrame dialog(parent, name, levers, prefix);
        if (platform::RunModal(dialog) != wxID_OK || dialog.IsDeleted())
            return;
        auto* frame = new cLeverFrame(&document, box->GetX(), box->GetY());
        frame->SetName(name);
        frame->SetSignalPrefix(prefix);
        frame->SetLeverCount(levers);
        frame->SetSignalBox(box);
        box->AttachLeverFrame(frame);
        document.SetModifiedFlag();
    });
    if (view != nullptr)
        view->Repaint();
}

void UpdateNewLeverFrame(cTrackDoc* document, float x, float y, CommandState& state)
{
    const cSceneryItem* box = document ? cLeverFrame::FindSignalBox(*document, x, y) : nullptr;
    state.enabled = box != nullptr;
    state.text = box && cLeverFrame::FrameInBox(*box) ? "Edit Lever Frame" : "New Lever Frame";
}

void EditLeverFrameProperties(wxWindow* parent, cLeverFrame& frame, LayoutView* view)
{
    Paused(view, [&] {
        std::string name = frame.GetName();
        std::string prefix = frame.GetSignalPrefix();
        int levers = frame.GetLeverCount();
        dLeverFrame dialog(parent, name, levers, prefix);
        if (platform::RunModal(dialog) != wxID_OK)
            return;
        cTrackDoc* document = frame.GetDocument();
        if (dialog.IsDeleted())
        {
            if (view != nullptr && view->GetActiveLeverFrame() == &frame)
                view->OpenLeverFrame(nullptr, 0);
            frame.CloseOperating();
            // The box offers "New Lever Frame" again, and a new frame there
            // is the one its commands work on.
            frame.LeaveSignalBox();
            if (document != nullptr)
            {
                document->RemoveActiveFeature(&frame);
                // Freed with the layout, so that nothing still pointing at it
                // is left dangling meanwhile.
                document->KeepRemovedFeature(&frame);
            }
            return;
        }
        frame.SetName(name);
        frame.SetSignalPrefix(prefix);
        frame.SetLeverCount(levers);
        if (document != nullptr)
            document->SetModifiedFlag();
        if (LeverFrameWindow* window = frame.GetWindow())
            window->Refresh();
    });
}

void EditLeverFrameLocking(wxWindow*, cLeverFrame& frame, LayoutView* view)
{
    frame.EditLocking(view);
}

void AppendLeverFrameCommands(wxMenu& menu, wxFrame& owner, cTrackDoc& document,
                              std::function<LayoutView*()> view)
{
    SetLeverFrameWindowMaker(
        [&owner](cLeverFrame& frame, LayoutView* from) -> std::unique_ptr<LeverFrameWindow>
        {
            auto* window = new dOperateFrame(&owner, frame, from);
            wxWindow* shown = CanvasOf(from);
            const wxRect bars = platform::StripAbove(shown != nullptr ? *shown : owner);
            // Beside the view where the display has room, else where it
            // hides least of the box; failing that at the top of the view,
            // over the sky seen from the box rather than its levers. Always
            // clear of the menus and tool bars; once the view has drawn the
            // box, clear of its levers too.
            window->Move(bars.x, bars.GetBottom() + 1);
            platform::FitToDisplay(*window);
            window->Show();
            platform::KeepClearOf(*window, bars);
            if (shown != nullptr)
                platform::CoverLeast(*window, shown->GetScreenRect(), bars);
            return std::make_unique<OperatingWindow>(window, shown);
        });
    SetLockingEditorMaker(
        [&owner](cLeverFrame& frame, LayoutView* from) -> std::unique_ptr<LockingEditorWindow>
        { return std::make_unique<LockingEditor>(new dEditLeverFrame(&owner, frame, from)); });

    const int workId = wxWindow::NewControlId();
    const int leaveId = wxWindow::NewControlId();
    const int propertiesId = wxWindow::NewControlId();
    const int lockingId = wxWindow::NewControlId();
    const int connectId = wxWindow::NewControlId();
    const int scriptId = wxWindow::NewControlId();
    menu.AppendSeparator();
    menu.Append(workId, "Work Lever Frame...");
    menu.Append(leaveId, "Leave Lever Frame");
    menu.Append(propertiesId, "Edit Lever Frame...");
    menu.Append(lockingId, "Edit Lever Frame Locking...");
    menu.Append(scriptId, "Edit Lever Frame Script");
    menu.Append(connectId, "Connect to Lever Frame...");
    // The commands on the frame the view works.
    const auto onActive = [&owner, view](void (*command)(wxWindow*, cLeverFrame&, LayoutView*))
    {
        return [&owner, view, command](wxCommandEvent&)
        {
            LayoutView* shown = view();
            if (shown != nullptr && shown->GetActiveLeverFrame() != nullptr)
                command(&owner, *shown->GetActiveLeverFrame(), shown);
        };
    };
    owner.Bind(wxEVT_MENU, onActive(&EditLeverFrameProperties), propertiesId);
    owner.Bind(wxEVT_MENU, onActive(&EditLeverFrameLocking), lockingId);
    owner.Bind(wxEVT_MENU, onActive([](wxWindow*, cLeverFrame& frame, LayoutView*) { frame.EditScript(); }),
               scriptId);
    owner.Bind(
        wxEVT_MENU,
        [&owner, &document, view](wxCommandEvent&)
        {
            if (LayoutView* shown = view())
                ConnectToLeverFrame(&owner, document, *shown);
        },
        connectId);
    owner.Bind(
        wxEVT_UPDATE_UI,
        [&document, view](wxUpdateUIEvent& event)
        {
            LayoutView* shown = view();
            event.Enable(shown != nullptr && CanConnectToLeverFrame(document, shown->GetCurrentNode()));
        },
        connectId);
    owner.Bind(
        wxEVT_MENU,
        [&owner, &document, view](wxCommandEvent&)
        {
            LayoutView* shown = view();
            const std::vector<cLeverFrame*> frames = cLeverFrame::FramesOf(document);
            if (shown == nullptr || frames.empty())
                return;
            wxArrayString names;
            for (const cLeverFrame* frame : frames)
                names.Add(platform::ToWx(frame->GetName() + " (Lever Frame)"));
            FrameChooser dialog(&owner, names);
            if (platform::RunModal(dialog) == wxID_OK)
                shown->OpenLeverFrame(frames[dialog.GetSelection()], 1);
        },
        workId);
    owner.Bind(
        wxEVT_UPDATE_UI, [&document](wxUpdateUIEvent& event) { event.Enable(!cLeverFrame::FramesOf(document).empty()); },
        workId);
    owner.Bind(
        wxEVT_MENU,
        [view](wxCommandEvent&)
        {
            if (LayoutView* shown = view())
                shown->OpenLeverFrame(nullptr, 0);
        },
        leaveId);
    for (int id : {leaveId, propertiesId, lockingId, scriptId})
    {
        owner.Bind(
            wxEVT_UPDATE_UI,
            [view](wxUpdateUIEvent& event)
            {
                LayoutView* shown = view();
                event.Enable(shown != nullptr && shown->GetActiveLeverFrame() != nullptr);
            },
            id);
    }
}
