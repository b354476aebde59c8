#include "trains/Train.h"

#include "features/Feature.h"
#include "network/Node.h"

namespace
{

// The leading train waits for the queued one, which drives on behind it.
void FollowQueued(CTrain& leader, CTrain& queued)
{
    leader.SetFollowTarget(&queued);
    leader.SetDriveOnSight(1, 0);
}

// The stop and reverse features of the node are told that the queued train
// has arrived; `handedOver` keeps whether the last one told returned 0.
void TellStopAndReverse(CTrain& queued, CTrain& leader, const cNode* node, int stopSide, int reverseSide,
                        bool& handedOver)
{
    for (cFeature* feature = node ? node->GetFirstFeature() : nullptr; feature; feature = feature->GetNext())
    {
        if (feature->IsType("stop"))
        {
            handedOver = feature->OnTrain(&queued, 1, stopSide, nullptr) == 0;
        }
        else if (feature->IsType("reverse"))
        {
            handedOver = feature->OnTrain(&queued, 1, reverseSide, nullptr) == 0;
            FollowQueued(leader, queued);
        }
    }
}

} // namespace

void CTrain::TakeOverFromTrainInFront(CTrain& leader)
{
    bool handedOver = false;
    const int leaderSide = static_cast<std::uint8_t>(leader.side_);
    TellStopAndReverse(*this, leader, FindNodeNear(leader.nodeX_, leader.nodeY_), leaderSide,
                       leaderSide == 0 ? 1 : 0, handedOver);
    CTrain* last = &leader;
    while (last->next_)
        last = last->next_;
    const int lastSide = static_cast<std::uint8_t>(last->side_);
    TellStopAndReverse(*this, leader, FindNodeNear(last->nodeX_, last->nodeY_), lastSide, lastSide,
                       handedOver);
    if (handedOver)
        return;

    // Nothing there took the train on: a reverser under the middle of the
    // last vehicle is told of it both ways.
    float mx = 0.0f;
    float my = 0.0f;
    last->GetMidPoint(mx, my);
    const cNode* middle = FindNodeNear(mx, my);
    for (cFeature* feature = middle ? middle->GetFirstFeature() : nullptr; feature;
         feature = feature->GetNext())
    {
        if (!feature->IsType("reverse"))
            continue;
        feature->OnTrain(this, 1, 1, nullptr);
        feature->OnTrain(this, 1, 0, nullptr);
        FollowQueued(leader, *this);
    }
}
