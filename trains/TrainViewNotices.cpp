/*
 * Keeps the document's views in step with a train as it moves, reverses, shunts or goes away.
 * Placement and roster removal start at the vehicle they are called on and follow next_, so a call
 * on the head covers the whole train. Apart from placement, which is handed its view, the methods
 * find the views through document_ and do nothing, or answer false, without one.
 */
#include "trains/Train.h"

#include "app/LayoutView.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A road vehicle nearer its lane than this is drawn in it.
constexpr float SmallestShift = 0.05f;
} // namespace

void CTrain::ShowPlacement(LayoutView& view)
{
    if ((flags_ & FollowedByView) != 0)
    {
        // An overtaking road vehicle is out to the right of its lane.
        if (lateralOffset_ > SmallestShift && IsRoadVehicle())
        {
            // The offset of the vehicle called on serves them all, each turned by its own heading:
            // at heading 0 an offset of 2 adds 2 to X and leaves Y. The stored centres change, so
            // a second call before they are set anew shifts them again.
            for (CTrain* vehicle = this; vehicle != nullptr; vehicle = vehicle->next_)
            {
                const double heading = vehicle->GetHeading();
                vehicle->centreX_ += static_cast<float>(std::cos(heading)) * lateralOffset_;
                vehicle->centreY_ -= static_cast<float>(std::sin(heading)) * lateralOffset_;
            }
        }
        platform::CurrentHost().SetStatusText(
            StatusPane::IndexOf(StatusPane::PositionId),
            platform::Format("%.0f,%.0f", static_cast<double>(centreX_), static_cast<double>(centreY_)));
        return;
    }
    if (IsRoadVehicle())
        return;
    for (const CTrain* vehicle = this; vehicle != nullptr; vehicle = vehicle->next_)
        view.UpdateRunbyCamera(vehicle->centreX_, vehicle->centreZ_, vehicle->centreY_, nullptr);
}

void CTrain::TellViewsReversed(const CTrain& oldHead)
{
    if (document_ == nullptr)
        return;
    for (LayoutView* view : document_->GetViews())
    {
        // The vehicles must already be linked under the new head, or GetHead would not give this
        // train.
        CTrain* followed = view->GetFollowedTrain();
        if (followed == nullptr || followed->GetHead() != this)
            continue;
        // A view follows a train by its head.
        if (followed == &oldHead && followed != this)
        {
            view->SetFollowedTrain(this);
            followed = this;
        }
        view->OnTrainReversed(followed);
    }
}

bool CTrain::IsOnShuntMove() const
{
    if (document_ == nullptr || !IsFollowedByView())
        return false;
    // A pending shunt move in any view counts, even in one that follows another train.
    const std::vector<LayoutView*>& views = document_->GetViews();
    return std::any_of(views.begin(), views.end(),
                       [](const LayoutView* view) { return view->IsShuntMovePending(); });
}

void CTrain::DropFromRosters()
{
    if (document_ == nullptr)
        return;
    for (const CTrain* vehicle = this; vehicle != nullptr; vehicle = vehicle->next_)
    {
        for (LayoutView* view : document_->GetViews())
            view->RemoveFromRoster(vehicle);
    }
}
