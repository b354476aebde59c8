#include "render/TrackView.h"

#include "app/AreaOperation.h"
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/TrackPathSearch.h"
#include "network/Node.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

// How near a marker or a path step a node has to be.
constexpr float MarkerNodeReach = 2.0f;
// How near a probe beside the track a parallel line's node has to be.
constexpr float ParallelReach = 1.0f;
// The first probe beside a node, and the step out from there.
constexpr float FirstProbe = 1.1f;
constexpr float ProbeStep = 1.0f;

// The nodes of the lines beside `node`, at the spacing and its multiples, out
// to the last line found: a gap of one spacing with no line ends the search
// on that side.
std::vector<cNode*> ParallelNodes(cTrackDoc& document, const cNode& node, float spacing)
{
    std::vector<cNode*> found;
    const double across = node.GetHeading() + std::numbers::pi / 2.0;
    const auto sinAcross = static_cast<float>(std::sin(across));
    const auto cosAcross = static_cast<float>(std::cos(across));
    for (const float side : {1.0f, -1.0f})
    {
        float limit = spacing;
        const cNode* last = nullptr;
        for (float probe = FirstProbe; limit > probe; probe += ProbeStep)
        {
            cNode* beside = document.FindNearestNode(node.GetX() + side * sinAcross * probe,
                                                     node.GetY() + side * cosAcross * probe, ParallelReach);
            // Two probes may fall on one node; the line counts once.
            if (beside == nullptr || beside == last)
                continue;
            found.push_back(beside);
            last = beside;
            limit += spacing;
        }
    }
    return found;
}

} // namespace

std::optional<float> CTrackView::DistanceBetweenMarkers()
{
    if (document_ == nullptr)
        return std::nullopt;
    cTrackPathStep* reached = nullptr;
    const std::unique_ptr<cTrackPathStep> path = FindTrackPath(
        *document_, markers_[0][0], markers_[0][1], markers_[1][0], markers_[1][1], reached, false, false);
    if (reached == nullptr)
        return std::nullopt;
    return reached->GetLength();
}

void CTrackView::GradeBetweenMarkers(bool gradeParallel, bool ignoreIntermediate)
{
    if (document_ == nullptr)
        return;
    cTrackPathStep* reached = nullptr;
    const std::unique_ptr<cTrackPathStep> path = FindTrackPath(
        *document_, markers_[0][0], markers_[0][1], markers_[1][0], markers_[1][1], reached, false, false);
    if (reached == nullptr)
        return;
    cTrackDoc& document = *document_;
    const auto setHeight = [&](cNode* node, float z)
    {
        if (node == nullptr)
            return;
        node->SetHeight(z);
        QueueLinksAround(node);
    };

    if (ignoreIntermediate)
    {
        const cNode* first = document.FindNearestNode(markers_[0][0], markers_[0][1], MarkerNodeReach);
        const cNode* last = document.FindNearestNode(markers_[1][0], markers_[1][1], MarkerNodeReach);
        const float total = reached->GetLength();
        if (first != nullptr && last != nullptr && total > 0.0f)
        {
            const float h1 = first->GetHeight();
            const float h2 = last->GetHeight();
            for (const cTrackPathStep* step = reached; step != nullptr; step = step->GetParent())
                setHeight(step->FindNode(document), h1 + (h2 - h1) * step->GetLength() / total);
        }
    }
    else
    {
        // From each fixed step to the next one towards marker 1: a locked
        // node or the marker itself.
        for (const cTrackPathStep* upper = reached; upper->GetParent() != nullptr;)
        {
            const cTrackPathStep* lower = upper->GetParent();
            while (lower->GetParent() != nullptr)
            {
                const cNode* node = lower->FindNode(document);
                if (node != nullptr && node->IsHeightLocked() != 0)
                    break;
                lower = lower->GetParent();
            }
            const cNode* upperNode = upper->FindNode(document);
            const cNode* lowerNode = lower->FindNode(document);
            const float run = upper->GetLength() - lower->GetLength();
            if (upperNode != nullptr && lowerNode != nullptr && run > 0.0f)
            {
                const float hUpper = upperNode->GetHeight();
                const float hLower = lowerNode->GetHeight();
                for (const cTrackPathStep* step = upper->GetParent(); step != lower; step = step->GetParent())
                    setHeight(step->FindNode(document),
                              hLower + (hUpper - hLower) * (step->GetLength() - lower->GetLength()) / run);
            }
            upper = lower;
        }
    }

    std::vector<cNode*> graded;
    for (const cTrackPathStep* step = reached; step != nullptr; step = step->GetParent())
    {
        cNode* node = step->FindNode(document);
        if (node == nullptr)
            continue;
        graded.push_back(node);
        if (!gradeParallel)
            continue;
        for (cNode* beside : ParallelNodes(document, *node, trackLayingSettings_.doubleLineSpacing))
        {
            setHeight(beside, node->GetHeight());
            graded.push_back(beside);
        }
    }
    for (cNode* node : graded)
        node->UpdateGradientAngle();
    document.SetModifiedFlag();
    Redraw();
}

void CTrackView::GradeAreaFromMarkers()
{
    if (document_ == nullptr)
        return;
    const auto [x1, y1] = markers_[0];
    const auto [x2, y2] = markers_[1];
    const cNode* first = document_->FindNearestNode(x1, y1, MarkerNodeReach);
    const cNode* last = document_->FindNearestNode(x2, y2, MarkerNodeReach);
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double squaredRun = dx * dx + dy * dy;
    if (first == nullptr || last == nullptr || squaredRun == 0.0)
        return;
    // The plane through both markers' nodes that is level across the line
    // between them.
    const double rise = last->GetHeight() - first->GetHeight();
    AreaOperation area = MakeAreaDescriptor();
    area.setHeight = 1;
    area.heightV = rise * dx / squaredRun;
    area.heightW = rise * dy / squaredRun;
    area.heightU = first->GetHeight() - area.heightV * x1 - area.heightW * y1;
    document_->ApplyAreaOperation(area);
    // The track of the cells the operation visited is drawn again at its new
    // heights.
    document_->GetMap().ForEachCellNear(area.Area(),
                                        [this](cCell& cell, std::uint16_t, std::uint16_t)
                                        {
                                            for (cNode* node = cell.GetFirstNode(); node != nullptr;
                                                 node = node->GetNextInCell())
                                                QueueLinksAround(node);
                                            return true;
                                        });
    document_->SetModifiedFlag();
    Redraw();
}
