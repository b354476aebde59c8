/*
 * Clears the signalling ahead of a train, then lays a path for it to a chosen node. SetShuntMove
 * first calls ClearTrainRouteAhead, which follows the signals by position: each one names where
 * the next stands, and FirstSignalAt turns that position back into a signal. Only then is a path
 * searched from the train, handed to the document and its links reserved, so a failed search still
 * leaves the old route cancelled.
 */
#include "signalling/ShuntMove.h"

#include "app/TrackDoc.h"
#include "app/TrackPathSearch.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

namespace
{

constexpr float ShuntNodeRadius = 2.0f;
// Links held for a shunt move carry this reservation position.
constexpr float ShuntReservation = -2.0f;
// The signal walk ends here at the latest, even where signals name each
// other round a loop.
constexpr int MaxSignalsAhead = 250;

// The first feature that answers to the type decides. No node within 2.0, or no such feature,
// gives null, which the walks below take as the end of the chain.
cSignal* FirstSignalAt(cTrackDoc& document, float x, float y)
{
    const cNode* node = document.FindNearestNode(x, y, ShuntNodeRadius);
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature != nullptr;
         feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
            return dynamic_cast<cSignal*>(feature);
    }
    return nullptr;
}

} // namespace

void ClearTrainRouteAhead(cTrackDoc& document, CTrain& train)
{
    float x = 0.0f;
    float y = 0.0f;
    train.GetStoppedSignalPos(x, y);
    for (int count = 0; count < MaxSignalsAhead; ++count)
    {
        cSignal* signal = FirstSignalAt(document, x, y);
        if (signal == nullptr)
            break;
        signal->CancelRoute();
        signal->ClearPassCountdown();
        // IsOn must be read before PutOn, or the walk would end at its first signal. A signal
        // already on still loses its route and countdown, but this walk touches nothing beyond it.
        if (signal->IsOn())
            break;
        signal->GetNextSignalPosition(x, y);
        signal->PutOn();
    }
    // The signal the train last passed holds a route it no longer needs,
    // and the signals beyond it the rest of that route.
    auto* passed = dynamic_cast<cSignal*>(train.GetHead()->GetWaitSignal());
    const CTrain* routed = passed != nullptr ? passed->GetRoutedTrain() : nullptr;
    // Heads are compared, not train objects, so the route counts as this train's whenever both
    // share a head.
    if (routed != nullptr && routed->GetHead() == train.GetHead())
    {
        passed->CancelRoute();
        passed->GetNextSignalPosition(x, y);
        for (int count = 0; count < MaxSignalsAhead; ++count)
        {
            cSignal* signal = FirstSignalAt(document, x, y);
            // Coming back to the passed signal also ends the walk, its route being cancelled
            // already.
            if (signal == nullptr || signal == passed)
                break;
            signal->CancelRoute();
            if (signal->IsOn())
                break;
            signal->PutOn();
            signal->ClearPassCountdown();
            signal->GetNextSignalPosition(x, y);
        }
    }
    train.SetTargetPoint(-1.0f, -1.0f);
    train.SetStoppedSignalPos(-1.0f, -1.0f);
    // Standing, the train would otherwise ask the next signal for its route
    // again.
    train.SetSecondSignalPos(-1.0f, -1.0f);
}

bool SetShuntMove(cTrackDoc& document, CTrain& train, float x, float y)
{
    ClearTrainRouteAhead(document, train);
    float trainX = 0.0f;
    float trainY = 0.0f;
    train.GetPosition(trainX, trainY);
    const cNode* target = document.FindNearestNode(x, y, ShuntNodeRadius);
    if (target == nullptr)
    {
        const cLink* link = document.FindLinkNear(x, y, nullptr);
        target = link != nullptr ? link->GetStartNode() : nullptr;
    }
    if (target == nullptr)
        return false;
    cTrackPathStep* found = nullptr;
    std::unique_ptr<cTrackPathStep> path =
        FindTrackPath(document, trainX, trainY, target->GetX(), target->GetY(), found, false, false);
    if (!path || found == nullptr)
        return false;
    // Moving the pointer hands over ownership without moving the steps, so found can still be
    // followed below while the document keeps the path.
    document.SetTrackPath(std::move(path), found);
    // Each step is paired with its parent, so a chain of four steps reserves up to three links. A
    // pair that lacks a node or a joining link is skipped, and the move still succeeds.
    for (const cTrackPathStep* step = found; step->GetParent() != nullptr; step = step->GetParent())
    {
        const cNode* node = step->FindNode(document);
        const cNode* parent = step->GetParent()->FindNode(document);
        cLink* link =
            node != nullptr && parent != nullptr ? node->LinkToward(parent->GetX(), parent->GetY()) : nullptr;
        if (link != nullptr)
            link->Reserve(ShuntReservation, ShuntReservation, 0);
    }
    return true;
}
