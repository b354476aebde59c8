/*
 * Runs the two panel commands, one that makes a signalling panel from the selected area and one
 * that opens an existing panel. Each tests its Can function first, then holds a SimulationPause on
 * the stack while its dialog runs. Cancelling leaves before the document is touched, and the
 * pause's destructor restarts a simulation it stopped on every way out.
 */
#include "signalling/gui/PanelCommands.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "signalling/Panel.h"
#include "signalling/gui/SigPanelCreate.h"
#include "signalling/gui/SigPanelOpen.h"

#include <algorithm>

namespace
{

// Pauses the simulation for as long as it lives, when it was running.
class SimulationPause
{
public:
    explicit SimulationPause(LayoutView* view) : view_(view)
    {
        // A view that is not a CTrackView cannot be asked whether it is paused, so it counts as
        // running; a null view is left alone.
        const auto* trackView = dynamic_cast<const CTrackView*>(view);
        running_ = view_ && !(trackView && trackView->IsPaused());
        if (running_)
            view_->PauseSimulation();
    }
    ~SimulationPause()
    {
        if (running_)
            view_->RunSimulation();
    }
    // A copy would resume the simulation a second time, and possibly too early.
    SimulationPause(const SimulationPause&) = delete;
    SimulationPause& operator=(const SimulationPause&) = delete;

private:
    LayoutView* view_;
    bool running_ = false;
};

} // namespace

bool CanCreateSignallingPanel(const LayoutView* view)
{
    return view && view->GetToolMode() == SelectAreaToolMode;
}

void NewSignallingPanel(cTrackDoc& document, LayoutView* view, wxWindow* parent)
{
    if (!CanCreateSignallingPanel(view))
        return;
    // The area as drawn: x1, x2, y1, y2.
    const std::array<float, 4> area = view->GetSelectionCorners();
    // The corners come in drawing order: 30, 10, 5, 20 gives x from 10 to 30 and y from 5 to 20.
    const float x1 = std::min(area[0], area[1]);
    const float x2 = std::max(area[0], area[1]);
    const float y1 = std::min(area[2], area[3]);
    const float y2 = std::max(area[2], area[3]);
    const SimulationPause pause(view);
    std::string name;
    int orientation = 0;
    {
        // Gone before the panel's window opens, which must not become its
        // child.
        dSigPanelCreate dialog(parent);
        if (platform::RunModal(dialog) != wxID_OK)
            return;
        name = dialog.GetPanelName();
        orientation = dialog.GetOrientation();
    }
    auto panel = std::make_unique<cPanel>(&document, name, orientation);
    panel->BuildFromArea(x1, y1, x2, y2);
    // Taken before the move below, which leaves `panel` null.
    cPanel* made = panel.get();
    document.AddPanel(std::move(panel));
    document.SetModifiedFlag();
    made->OpenWindow(made->GetName());
}

bool CanOpenPanel(const cTrackDoc& document)
{
    return document.GetFirstPanel() != nullptr;
}

void OpenPanel(cTrackDoc& document, LayoutView* view, wxWindow* parent)
{
    if (!CanOpenPanel(document))
        return;
    const SimulationPause pause(view);
    std::string name;
    {
        dSigPanelOpen dialog(parent, document);
        if (platform::RunModal(dialog) != wxID_OK)
            return;
        name = dialog.GetChosenName();
    }
    // The first panel gets the call whichever one was chosen; the name alone carries the choice.
    if (!name.empty())
        document.GetFirstPanel()->OpenWindow(name);
}
