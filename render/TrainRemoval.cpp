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
        if (part == view.GetFollowedTrain())
            view.StopFollowing();
    }
    // The document closes the train's windows as it takes it off.
    document->RemoveTrain(head);
    view.Redraw();
}
