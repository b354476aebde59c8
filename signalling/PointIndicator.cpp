/*
 * Shows the lie of the points at the nearest node. FaceTheJunction picks the node end to look at
 * and has to run before the points are asked about, because updn_ names that end; a load goes
 * through the same update with no view.
 */
#include "signalling/PointIndicator.h"

#include "app/TrackDoc.h"
#include "library/SignalList.h"
#include "network/Node.h"

namespace
{
constexpr float IndicatorNodeRadius = 2.0f;
} // namespace

cPointIndicator::cPointIndicator(cTrackDoc* document, float x, float y) : cSignal(document, x, y)
{
    defaultType_ = 0;
    type_ = SignalTypeList.FindByName("PILL");
    ApplyType();
    typeName_ = "PointInd";
    FaceTheJunction();
}

cNode* cPointIndicator::FaceTheJunction()
{
    cNode* node = document_ ? document_->FindNearestNode(x_, y_, IndicatorNodeRadius) : nullptr;
    if (node)
        updn_ = node->IsJunctionEnd(1) ? 1 : 0;
    return node;
}

void cPointIndicator::ClosePage(const std::string& typeName, bool ok)
{
    if (ok)
    {
        if (const cSignalType* chosen = SignalTypeList.FindByName(typeName))
        {
            type_ = chosen;
            defaultType_ = 0;
            ApplyType();
            lastLampState_ = LampRefresh;
        }
    }
    FaceTheJunction();
}

int cPointIndicator::OnTrain(CTrain*, int, int, LayoutView*)
{
    return 0;
}

void cPointIndicator::PeriodicUpdate(LayoutView*)
{
    ClearOn();
    const cNode* node = FaceTheJunction();
    // Without a node nearby the Junction bit keeps its last state, while On is already cleared.
    if (!node)
        return;
    SetJunctionBit(!node->IsPointsNormal(updn_));
}

void cPointIndicator::Tick(LayoutView*, float) {}

void cPointIndicator::Relink()
{
    PeriodicUpdate(nullptr);
}
