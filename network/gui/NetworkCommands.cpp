/*
 * Runs the layout-wide commands and builds the menu that starts them. Shift and rotate share one
 * path: hold a SimulationPause, run a dialog, pack its values into a LayoutTransform, and hand
 * that to Apply, which settles the area, stops the view's worker and moves the layout. The view
 * can be missing, so it is tested before use throughout. The menu's handlers ask for the current
 * view at each event and do not keep one.
 */
#include "network/gui/NetworkCommands.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "network/CsvTrackImport.h"
#include "network/LayoutTransform.h"
#include "network/gui/RotateLayoutDialog.h"
#include "network/gui/ShiftDialog.h"
#include "network/gui/StatsDialog.h"
#include "platform/core/Host.h"
#include "platform/gui/ModalRunner.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <optional>

namespace
{

// Rotations are turned with this many radians to the degree, the figure
// layouts rotated so far were turned with: 3.1418 / 180, not pi / 180.
constexpr double RotationDegreeFactor = 3.1418 / 180.0;

// Pauses a running simulation while it lives.
class SimulationPause
{
public:
    // Remembers whether the simulation was running, so that one already stopped is not started at
    // the end. Without a view wasRunning_ is false, which also keeps the destructor from using the
    // null pointer.
    explicit SimulationPause(LayoutView* view)
        : view_(view), wasRunning_(view != nullptr && view->IsSimulationRunning())
    {
        if (wasRunning_)
        {
            view_->PauseSimulation();
        }
    }
    ~SimulationPause()
    {
        if (wasRunning_)
        {
            view_->RunSimulation();
        }
    }
    // A copy would start the simulation a second time, and perhaps while the first pause still
    // holds.
    SimulationPause(const SimulationPause&) = delete;
    SimulationPause& operator=(const SimulationPause&) = delete;

private:
    LayoutView* view_;
    bool wasRunning_;
};

// The view's selected area, when it has one, as the transform's rectangle.
bool TakeSelectedArea(LayoutView* view, LayoutTransform& transform)
{
    if (view == nullptr)
    {
        return false;
    }
    const std::optional<std::array<float, 4>> selected = view->GetSelectedArea();
    if (!selected)
    {
        return false;
    }
    // The area holds two x values and then two y values, each pair in either order: {30, 10, 5,
    // 20} gives x from 10 to 30 and y from 5 to 20. The transform gets them sorted.
    const std::array<float, 4>& area = *selected;
    transform.areaMinX = std::min(area[0], area[1]);
    transform.areaMaxX = std::max(area[0], area[1]);
    transform.areaMinY = std::min(area[2], area[3]);
    transform.areaMaxY = std::max(area[2], area[3]);
    return true;
}

// Carries out a filled transform and shows `done` if it succeeds. The area is settled first, so a
// refusal leaves the worker running and the layout untouched.
void Apply(cTrackDoc& document, LayoutView* view, LayoutTransform& transform, const char* done)
{
    // "Selected Area Only" without a rectangle would move the whole layout.
    if (transform.areaOnly != 0 && !TakeSelectedArea(view, transform))
    {
        platform::ShowMessage("Area specified is empty");
        return;
    }
    const wxBusyCursor busy;
    // The view's worker reads the links that are about to move.
    if (view != nullptr)
    {
        view->StopWorker();
    }
    if (TransformLayoutOntoGround(document, transform))
    {
        platform::ShowMessage(done);
    }
}

} // namespace

void ShiftLayout(wxWindow* parent, cTrackDoc& document, LayoutView* view)
{
    // Declared first and so destroyed last: the simulation runs on after the dialog is gone and
    // the view has been asked to repaint. This holds for early returns too.
    const SimulationPause pause(view);
    LayoutTransform transform;
    // The second argument tells the dialog whether there is a selected area; without a view it is
    // false.
    dShift dialog(parent, view != nullptr && view->GetSelectedArea());
    if (platform::RunModal(dialog) == wxID_OK)
    {
        transform.x0 = static_cast<float>(dialog.offsetX);
        transform.y0 = static_cast<float>(dialog.offsetY);
        transform.z0 = static_cast<float>(dialog.offsetZ);
        transform.sx = static_cast<float>(dialog.scaleX);
        transform.sy = static_cast<float>(dialog.scaleY);
        transform.sz = static_cast<float>(dialog.scaleZ);
        transform.areaOnly = dialog.areaOnly ? 1 : 0;
        Apply(document, view, transform,
              "Layout has been shifted.  You should now save, close and re-open the layout");
    }
    // Reached after Cancel as well, whereas RotateLayout returns before its repaint.
    if (view != nullptr)
    {
        view->Repaint();
    }
}

void RotateLayout(wxWindow* parent, cTrackDoc& document, LayoutView* view)
{
    const SimulationPause pause(view);
    LayoutTransform transform;
    dRotateLayout dialog(parent, view != nullptr && view->GetSelectedArea());
    if (platform::RunModal(dialog) != wxID_OK)
    {
        return;
    }
    // With rotate set, the fields take other meanings than in a shift: x0 and y0 are the centre
    // and sx is the angle in radians. 90 degrees give 90 * 3.1418 / 180 = 1.5709.
    transform.rotate = 1;
    transform.x0 = static_cast<float>(dialog.centreX);
    transform.y0 = static_cast<float>(dialog.centreY);
    transform.sx = static_cast<float>(dialog.degrees * RotationDegreeFactor);
    transform.areaOnly = dialog.areaOnly ? 1 : 0;
    Apply(document, view, transform,
          "Layout has been rotated.  You should now save, close and re-open the layout");
    if (view != nullptr)
    {
        view->Repaint();
    }
}

void ShowLayoutStatistics(wxWindow* parent, cTrackDoc& document)
{
    dStats dialog(parent);
    // Filled once, before the dialog opens.
    dialog.Fill(document);
    platform::RunModal(dialog);
}

wxMenu* MakeNetworkMenu(wxWindow& frame, cTrackDoc& document, std::function<LayoutView*()> view)
{
    auto* menu = new wxMenu;
    // Fresh ids from wxWidgets keep the entries apart from the frame's other commands.
    const int shiftId = wxWindow::NewControlId();
    const int rotateId = wxWindow::NewControlId();
    const int importId = wxWindow::NewControlId();
    const int statisticsId = wxWindow::NewControlId();
    menu->Append(shiftId, "Shift Layout...");
    menu->Append(rotateId, "Rotate Layout...");
    menu->AppendSeparator();
    menu->Append(importId, "Import Track...");
    menu->AppendSeparator();
    menu->Append(statisticsId, "Layout Statistics...");

    // The frame and the document are captured by reference and must outlive these bindings. `view`
    // is copied and called at each event, so a view made after the menu is found.
    frame.Bind(
        wxEVT_MENU, [&frame, &document, view](wxCommandEvent&) { ShiftLayout(&frame, document, view()); },
        shiftId);
    frame.Bind(
        wxEVT_MENU, [&frame, &document, view](wxCommandEvent&) { RotateLayout(&frame, document, view()); },
        rotateId);
    frame.Bind(
        wxEVT_MENU,
        [&document, view](wxCommandEvent&)
        {
            // Without a view there are no settings to ask for, and the defaults of
            // TrackLayingSettings stand in.
            LayoutView* current = view();
            CsvTrackImport::Run(document, current != nullptr ? current->GetTrackLayingSettings()
                                                             : TrackLayingSettings());
        },
        importId);
    // The import stands in the menu but is not offered.
    frame.Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, importId);
    frame.Bind(
        wxEVT_MENU, [&frame, &document](wxCommandEvent&) { ShowLayoutStatistics(&frame, document); },
        statisticsId);
    // The menu is not attached to anything yet; the caller has to place it in a menu bar or delete
    // it.
    return menu;
}
