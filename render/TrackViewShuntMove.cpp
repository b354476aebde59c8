#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "render/TrackView.h"
#include "signalling/ShuntMove.h"
#include "trains/Train.h"

namespace
{

// How far from the clicked point the selected link's nearest point may lie.
constexpr float LinkTolerance = 1000.0f;

} // namespace

void CTrackView::SetShuntMove()
{
    if (IsShuntMovePending())
    {
        ClearShuntMove();
        // On the move the driven train was not entered on the links it
        // reached; it stands on one of them now.
        if (followedTrain_ != nullptr)
            followedTrain_->GetHead()->RegisterConsistOnTrack(true);
        Redraw();
        return;
    }
    shuntMovePoint_ = {lastClicked_[0], lastClicked_[1], 0.0f};
    if (selectedNode_ != nullptr)
    {
        shuntMovePoint_ = {selectedNode_->GetX(), selectedNode_->GetY(), selectedNode_->GetHeight()};
    }
    else if (selectedLink_ != nullptr)
    {
        float along = 0.0f;
        float length = 0.0f;
        float height = 0.0f;
        if (selectedLink_->NearestPoint(lastClicked_[0], lastClicked_[1], along, length, &height,
                                        LinkTolerance))
            shuntMovePoint_[2] = height;
    }
    if (followedTrain_ != nullptr && document_ != nullptr)
        ::SetShuntMove(*document_, *followedTrain_, shuntMovePoint_[0], shuntMovePoint_[1]);
    Redraw();
}

void CTrackView::OnUpdateSetShuntMove(bool& enabled, bool& checked) const
{
    checked = IsShuntMovePending();
    enabled =
        checked || (followedTrain_ != nullptr && (selectedLink_ != nullptr || selectedNode_ != nullptr));
}

void CTrackView::ClearShuntMove()
{
    if (document_ != nullptr)
        document_->ClearTrackPath();
    shuntMovePoint_ = {-1.0f, -1.0f, 0.0f};
}
