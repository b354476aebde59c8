/*
 * Carries a vehicle over to the link its middle has reached: occupancy passes from the old link to
 * the new, stock change features at the node between them are told, and the gradient and rack
 * state are set for the dynamics.
 */
#include "trains/Train.h"

#include "features/Feature.h"
#include "library/LibraryEntry.h"
#include "network/Link.h"
#include "network/Node.h"
#include "trains/PathWalk.h"

#include <algorithm>

void CTrain::TakeRackMode(const cLink& link)
{
    // The stock was loaded when the vehicle was bound to it.
    if (stock_ != nullptr && stock_->rackOrCable != 0)
        dynamics_.parameters[VehicleParam::SimpleBrake] = static_cast<float>(link.IsRackTrack());
}

void CTrain::EnterLink(const PathPoint& middle, LayoutView* view)
{
    cLink* link = const_cast<cLink*>(middle.link);
    cLink* previous = occupiedLink_;
    // TakeRackMode writes this only for rack or cable stock; other stock would keep the old link's
    // value without the reset.
    dynamics_.parameters[VehicleParam::SimpleBrake] = 0.0f;
    // Released before the new link is taken, so that entering the same link again leaves it
    // occupied.
    if (previous)
        previous->SetOccupant(this, false);
    occupiedLink_ = link;
    link->SetOccupant(this, true);
    LeaveLinkUnderBogies(link);
    if (view != nullptr && previous != nullptr)
        TellStockChanges(*previous, *link, view);
    // The walk enters the link from the node ahead; running forward the
    // vehicle climbs the other way.
    const float rise = middle.from->GradientOfLink(link);
    // Standing counts as forward: a rise of 250 gives -250 at speed 0 and 250 at speed -3.
    const float gradient = motion_.speed < 0.0f ? rise : -rise;
    dynamics_.gradient = static_cast<std::int16_t>(std::clamp(gradient, -32768.0f, 32767.0f));
    TakeRackMode(*link);
}

void CTrain::TellStockChanges(const cLink& left, const cLink& entered, LayoutView* view)
{
    // Links that share no node have no crossing to report.
    cNode* node = left.CommonNode(&entered);
    const cNode* beyond = node != nullptr ? entered.OtherNode(node) : nullptr;
    if (beyond == nullptr)
        return;
    int end = 0;
    int slot = 0;
    node->ConnectionToward(beyond->GetX(), beyond->GetY(), end, slot);
    for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
    {
        if (feature->IsType("stockchange"))
            feature->OnTrain(this, 1, end, view);
    }
}
