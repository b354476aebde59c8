#include "render/TrainRemoval.h"

#include "app/TrackDoc.h"
#include "render/TrackView.h"
#include "trains/Train.h"

void RemoveTrainFromLayout(CTrackView& view, CTrain& vehicle)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    CTrain* head = vehicle.GetHead();
    for (CTrain* part = head; part; part = part->GetNextVehicle())
    {
        // A removed train stays in memory until the layout is cleared; its
        // cab window must not drive it meanwhile.
        part->CloseCabDialog();
        if (part == view.GetFollowedTrain())
            view.StopFollowing();
    }
    document->RemoveTrain(head);
    view.Redraw();
}
