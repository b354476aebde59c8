/*
 * Walks node by node along a line and places signals at intervals. Each round measures the link
 * ahead, steps to the node at its far end and picks the exit from there; end and slot carry the
 * direction from one round to the next. A start node without a signal gives no direction, so
 * nothing is placed.
 */
#include "ui/QuickSignals.h"

#include "app/TrackDoc.h"
#include "network/Node.h"
#include "signalling/Signal.h"

namespace
{

constexpr float NodeReach = 2.0f;

const cSignal* FirstSignal(const cNode& node)
{
    for (cFeature* feature = node.GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
            return dynamic_cast<const cSignal*>(feature);
    }
    return nullptr;
}

} // namespace

std::array<float, 2> PlaceQuickSignals(cTrackDoc& document, cNode& start, const std::string& typeName,
                                       float spacing)
{
    std::array<float, 2> at{start.GetX(), start.GetY()};
    const cSignal* first = FirstSignal(start);
    if (first == nullptr)
        return at;
    int end = first->GetUpDn() != 0 ? 1 : 0;
    int slot = 0;
    float remaining = spacing;
    cNode* node = &start;
    for (;;)
    {
        at = {node->GetX(), node->GetY()};
        float length = 0.0f;
        node->GetLinkLength(end, slot, length);
        float farX = 0.0f;
        float farY = 0.0f;
        if (!node->GetFarNodePosition(farX, farY, end, slot))
            break;
        const std::array<float, 2> from = at;
        // Set before the tests below, so a walk that stops at points answers the position of the
        // points.
        at = {farX, farY};
        node = document.FindNearestNode(farX, farY, NodeReach);
        if (node == nullptr || node->IsJunction())
            break;
        node->ChooseExit(nullptr, from[0], from[1], end, slot);
        if (FirstSignal(*node) != nullptr)
            break;
        // With a spacing of 1000 and links of 400, remaining goes 600, 200, -200, so the signal
        // stands at the third node, 1200 on; the count then restarts in full, without the
        // overshoot of 200.
        remaining -= length;
        if (remaining < 0.0f)
        {
            auto* signal = new cSignal(&document, node->GetX(), node->GetY());
            signal->SetTypeByName(typeName);
            signal->SetUpDn(end);
            remaining = spacing;
        }
    }
    return at;
}
