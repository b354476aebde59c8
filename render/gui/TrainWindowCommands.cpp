/*
 * Runs the train commands of the 3D view: a command picks its train or document from the view,
 * asks the user through a dialog where one is needed, and hands the result back to the document,
 * train or view. The dialogs for timetable, clock, route name and global changes run inside
 * WhilePaused, which halts a running simulation and resumes it afterwards. Running to a distance
 * does its own pausing, because the answer decides how it resumes. A cancelled dialog leaves the
 * document unchanged.
 */
#include "render/gui/TrainWindowCommands.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "trains/gui/ChangeRouteNameDialog.h"
#include "trains/gui/GlobalStockChangeDialog.h"
#include "trains/gui/PauseAtDatumDialog.h"
#include "trains/gui/TimeDialog.h"
#include "trains/gui/TimeTableDialog.h"
#include "trains/gui/TrainRosterDialog.h"

#include <vector>

namespace TrainWindowCommands
{

// A train on the clicked node wins over the one GetTrainAtClick finds; null comes back when
// neither exists, so callers must test for it.
CTrain* TrainForCommand(const CTrackView& view)
{
    CTrain* train = view.GetTrainOnClickedNode();
    return train != nullptr ? train : view.GetTrainAtClick();
}

// The unnamed window parameter keeps the signature that the command table's run functions share.
void EditTrain(CTrackView& view, wxWindow*)
{
    view.EditTrain();
}

void EditTimetable(CTrackView& view, wxWindow* parent)
{
    cTrackDoc* document = view.GetDocument();
    // Offered also for the train on the clicked link while none is followed.
    CTrain* train = view.GetFollowedTrain();
    // The followed train comes first here, while EditDiagram looks at the clicked node before it.
    if (train == nullptr)
        train = view.GetTrainAtClick();
    if (document == nullptr || train == nullptr || document->GetTimetable() == nullptr)
        return;
    WhilePaused(view,
                [&]
                {
                    // Held by reference, so that SetText below changes the object EntryFor
                    // returned and not a local copy.
                    cTimetable& entry = document->GetTimetable()->EntryFor(train->GetRoute());
                    dTimeTable dialog(parent, train->GetRoute(), entry.GetText());
                    if (platform::RunModal(dialog) != wxID_OK)
                        return;
                    // The new text is stored before the train looks for its next stop, so the
                    // search comes after the edit.
                    entry.SetText(dialog.text);
                    document->SetModifiedFlag();
                    train->FindNextTimetableStop();
                });
}

void SetTime(CTrackView& view, wxWindow* parent)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    WhilePaused(view,
                [&]
                {
                    std::uint8_t hour = 0;
                    std::uint8_t minute = 0;
                    document->GetClock(hour, minute);
                    dTime dialog(parent, hour, minute);
                    if (platform::RunModal(dialog) == wxID_OK)
                        document->SetClock(dialog.hour, dialog.minute, dialog.adjustTimetable);
                });
}

void RenameRoute(CTrackView& view, wxWindow* parent)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    WhilePaused(view,
                [&]
                {
                    std::vector<std::string> routes;
                    for (const auto& head : document->GetTrainList())
                    {
                        // Follows the chain from the head vehicle to its end, adding one route per
                        // vehicle. Trains of three and two vehicles give five names, repeats
                        // included.
                        for (const CTrain* vehicle = head.get(); vehicle; vehicle = vehicle->GetNextVehicle())
                            routes.push_back(vehicle->GetRoute());
                    }
                    dChangeRouteName dialog(parent, routes);
                    if (platform::RunModal(dialog) == wxID_OK)
                        document->RenameRoute(platform::ToLower(dialog.oldName), dialog.newName);
                });
}

void GlobalStockChange(CTrackView& view, wxWindow* parent)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    WhilePaused(view,
                [&]
                {
                    dGlobalStockChange dialog(parent, false);
                    if (platform::RunModal(dialog) == wxID_OK)
                        document->GlobalStockChange(dialog.changes);
                });
}

void GlobalSceneryChange(CTrackView& view, wxWindow* parent)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    WhilePaused(view,
                [&]
                {
                    dGlobalStockChange dialog(parent, true);
                    if (platform::RunModal(dialog) != wxID_OK)
                        return;
                    // The redraw follows the change and comes before WhilePaused resumes the
                    // simulation.
                    document->GlobalSceneryChange(dialog.changes);
                    view.Redraw();
                });
}

void RunTrainToDistance(CTrackView& view, wxWindow* parent)
{
    // Remembered before pausing, so that cancelling restarts only a simulation that was running.
    const bool wasRunning = !view.IsPaused();
    if (wasRunning)
        view.PauseSimulation();
    dPauseAtDatum dialog(parent);
    if (platform::RunModal(dialog) == wxID_OK)
    {
        // The distance counts from the layout's zero point, as the view
        // measures the followed train's.
        view.RunToDistance(dialog.distance);
        // Confirming starts the simulation even if it was paused when the command was chosen.
        view.RunSimulation();
        return;
    }
    // Cancelling the dialog also drops a run to a distance set earlier.
    view.CancelRunToDistance();
    if (wasRunning)
        view.RunSimulation();
}

void EditDiagram(CTrackView& view, wxWindow*)
{
    CTrain* train = view.GetTrainOnClickedNode();
    if (train == nullptr)
        train = view.GetFollowedTrain();
    if (train != nullptr)
        train->EditDiagram();
}

void ShowTrainRoster(CTrackView& view, wxWindow* parent)
{
    ToggleTrainRoster(view, parent);
}

} // namespace TrainWindowCommands
