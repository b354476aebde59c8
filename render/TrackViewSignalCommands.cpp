/*
 * Changes the signals, barriers, stops, reversals and junctions that belong to nodes, in answer to
 * view commands. An action looks up its node from a click position, searches the node's feature
 * list and changes what it finds. Commands with two ends pair the node near previousClicked_ with
 * the one near lastClicked_ or with selectedNode_, so the two places have to be clicked one after
 * the other. The Can and OnUpdate methods tell whether a command applies. MarkJunctionPoint and
 * LinkPoints repeat that check before acting, while the others rely on their own null tests.
 */
#include "render/TrackView.h"

#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "features/Reverse.h"
#include "features/Stop.h"
#include "network/Node.h"
#include "signalling/Signal.h"

#include <cstdint>
#include <initializer_list>

namespace
{

// How near the click a node has to be.
constexpr float SignalNodeReach = 2.0f;

// The first feature of the node whose type is one of `types`.
cFeature* FirstOfTypes(const cNode* node, std::initializer_list<const char*> types)
{
    // The order of the node's list decides, not the order of types: with a reverse ahead of a stop
    // in the list, asking for stop and reverse gives the reverse. A null node skips the loop and
    // gives null, so a failed lookup can be passed straight in.
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature;
         feature = feature->GetNext())
    {
        for (const char* type : types)
        {
            if (feature->IsType(type))
                return feature;
        }
    }
    return nullptr;
}

// Looks no further than the first feature of type signal. A missing node, a missing feature and a
// feature that is not a cSignal all come out as null, so callers need a single test.
cSignal* FirstSignalFeature(const cNode* node)
{
    return dynamic_cast<cSignal*>(FirstOfTypes(node, {"signal"}));
}

// A controlled signal or a barrier stands at the node.
bool HasInterlockable(const cNode* node)
{
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature;
         feature = feature->GetNext())
    {
        if (feature->IsType("barrier"))
            return true;
        // An uncontrolled signal does not end the search, since a barrier or a controlled signal
        // may follow it in the list.
        if (feature->IsType("signal"))
        {
            if (const auto* signal = dynamic_cast<const cSignal*>(feature); signal && signal->IsControlled())
                return true;
        }
    }
    return false;
}

// Accepts the result of a search that found nothing: a null feature fails both casts and nothing
// is changed.
void SetLinkedPosition(cFeature* feature, std::int16_t x, std::int16_t y)
{
    if (auto* stop = dynamic_cast<cStop*>(feature))
        stop->SetLinkedPosition(x, y);
    else if (auto* reverse = dynamic_cast<cReverse*>(feature))
        reverse->SetLinkedPosition(x, y);
}

} // namespace

void CTrackView::SetRecentSignalType(int n)
{
    // The index is checked before the list is read; with five recent types n may run from 0 to 4.
    if (document_ == nullptr || n < 0 || n >= static_cast<int>(ProgramSettings.RecentSignalTypes.size()))
        return;
    const std::string& type = ProgramSettings.RecentSignalTypes[n];
    cSignal* signal =
        FirstSignalFeature(document_->FindNearestNode(lastClicked_[0], lastClicked_[1], SignalNodeReach));
    // An empty entry leaves the signal's type alone, in step with OnUpdateRecentSignalType, which
    // disables such an entry.
    if (signal != nullptr && !type.empty())
    {
        signal->SetTypeByName(type);
        document_->SetModifiedFlag();
    }
    Redraw();
}

void CTrackView::OnUpdateRecentSignalType(int n, CommandState& state) const
{
    // An index outside the list becomes an empty name, which blanks the text and disables the
    // entry instead of reading past the end.
    const std::string type =
        n >= 0 && n < static_cast<int>(ProgramSettings.RecentSignalTypes.size()) ? ProgramSettings.RecentSignalTypes[n]
                                                                                  : std::string();
    state.text = type;
    state.enabled = !type.empty();
}

bool CTrackView::HasSignalAtClick() const
{
    return document_ != nullptr && FirstSignalFeature(document_->FindNearestNode(
                                       lastClicked_[0], lastClicked_[1], SignalNodeReach)) != nullptr;
}

void CTrackView::ReverseSignal()
{
    if (document_ == nullptr)
        return;
    if (cSignal* signal =
            FirstSignalFeature(document_->FindNearestNode(lastClicked_[0], lastClicked_[1], SignalNodeReach)))
    {
        // A nonzero value goes to 0 and 0 goes to 1, so the result is one of these two whatever
        // was stored before.
        signal->SetUpDn(signal->GetUpDn() != 0 ? 0 : 1);
        document_->SetModifiedFlag();
    }
    Invalidate();
}

bool CTrackView::CanMarkJunctionPoint() const
{
    if (document_ == nullptr || selectedNode_ == nullptr)
        return false;
    // The signal comes from the earlier click and the point from the present selection, so the
    // signal has to be clicked first and the point second.
    const cSignal* signal = FirstSignalFeature(document_->FindNearestNode(
        static_cast<float>(previousClicked_[0]), static_cast<float>(previousClicked_[1]), SignalNodeReach));
    return signal != nullptr && signal->IsControlled();
}

void CTrackView::MarkJunctionPoint(int index)
{
    if (!CanMarkJunctionPoint())
        return;
    cNode* signalNode = document_->FindNearestNode(static_cast<float>(previousClicked_[0]),
                                                   static_cast<float>(previousClicked_[1]), SignalNodeReach);
    // CanMarkJunctionPoint has just found a signal with the same lookup, so the result needs no
    // null test. The mark takes the selected node's own coordinates, not those of the click.
    FirstSignalFeature(signalNode)->SetJunctionMark(index, selectedNode_->GetX(), selectedNode_->GetY());
    document_->SetModifiedFlag();
    // Only the selection returns to the signal; the two click positions stay as they are. To mark
    // a further point the signal has to be clicked again first.
    selectedNode_ = signalNode;
}

bool CTrackView::CanLinkPoints() const
{
    if (document_ == nullptr || selectedNode_ == nullptr || !selectedNode_->IsJunction())
        return false;
    const cNode* other = document_->FindNearestNode(static_cast<float>(previousClicked_[0]),
                                                    static_cast<float>(previousClicked_[1]), SignalNodeReach);
    return other != nullptr && other->IsJunction();
}

void CTrackView::LinkPoints()
{
    if (!CanLinkPoints())
        return;
    cNode* other = document_->FindNearestNode(static_cast<float>(previousClicked_[0]),
                                              static_cast<float>(previousClicked_[1]), SignalNodeReach);
    // Each node is given the other one, so the two calls belong together; either alone would tell
    // just one side of the pairing.
    selectedNode_->LinkPoints(other);
    other->LinkPoints(selectedNode_);
    document_->SetModifiedFlag();
}

void CTrackView::ToggleControlledSignal()
{
    if (document_ == nullptr)
        return;
    if (cSignal* signal =
            FirstSignalFeature(document_->FindNearestNode(lastClicked_[0], lastClicked_[1], SignalNodeReach)))
    {
        // Whichever way the flag flips, the route name is replaced and PutOn is called, so the
        // former name does not carry over into the new mode.
        signal->SetControlled(!signal->IsControlled());
        signal->SetRouteName("");
        signal->PutOn();
        document_->SetModifiedFlag();
    }
}

void CTrackView::OnUpdateControlledSignal(CommandState& state) const
{
    const cSignal* signal = FirstSignalFeature(selectedNode_);
    state.enabled = signal != nullptr;
    state.checked = signal != nullptr && signal->IsControlled();
}

bool CTrackView::CanInterlockSignals() const
{
    if (document_ == nullptr)
        return false;
    return HasInterlockable(document_->FindNearestNode(static_cast<float>(previousClicked_[0]),
                                                       static_cast<float>(previousClicked_[1]),
                                                       SignalNodeReach)) &&
           HasInterlockable(document_->FindNearestNode(lastClicked_[0], lastClicked_[1], SignalNodeReach));
}

void CTrackView::InterlockSignals()
{
    if (document_ == nullptr)
        return;
    // The float goes through int because converting a negative float straight to an unsigned type
    // is undefined in C++. By way of int, 120.8 becomes 120, and -3.5 becomes -3 and then 65533.
    const auto clickedX = static_cast<std::uint16_t>(static_cast<int>(lastClicked_[0]));
    const auto clickedY = static_cast<std::uint16_t>(static_cast<int>(lastClicked_[1]));
    const auto previousX = static_cast<std::uint16_t>(previousClicked_[0]);
    const auto previousY = static_cast<std::uint16_t>(previousClicked_[1]);
    const cNode* previous = document_->FindNearestNode(
        static_cast<float>(previousClicked_[0]), static_cast<float>(previousClicked_[1]), SignalNodeReach);
    if (auto* first = dynamic_cast<cSignal*>(FirstOfTypes(previous, {"signal", "barrier"})))
        first->SetInterlockPosition(clickedX, clickedY);
    const cNode* clicked = document_->FindNearestNode(lastClicked_[0], lastClicked_[1], SignalNodeReach);
    // At the earlier node just the first signal or barrier takes a position. Here the loop goes on
    // after a match, so several features at the clicked node can take it. Whether a signal is
    // controlled is asked in CanInterlockSignals, not here.
    for (cFeature* feature = clicked != nullptr ? clicked->GetFirstFeature() : nullptr; feature;
         feature = feature->GetNext())
    {
        if (!feature->IsType("signal") && !feature->IsType("barrier"))
            continue;
        if (auto* signal = dynamic_cast<cSignal*>(feature))
            signal->SetInterlockPosition(previousX, previousY);
    }
    document_->SetModifiedFlag();
}

bool CTrackView::CanLinkStopOrReversal() const
{
    return FirstOfTypes(selectedNode_, {"stop", "reverse"}) != nullptr;
}

void CTrackView::LinkStopOrReversal()
{
    if (document_ == nullptr)
        return;
    const cNode* clicked = document_->FindNearestNode(lastClicked_[0], lastClicked_[1], SignalNodeReach);
    // The positions are crossed over: the feature at the latest click gets the earlier click's
    // position, and the other way round below. They are click positions, not node coordinates,
    // with the fraction cut off, so 57.9 is stored as 57. An end without a stop or reversal is
    // passed over.
    SetLinkedPosition(FirstOfTypes(clicked, {"stop", "reverse"}), static_cast<std::int16_t>(previousClicked_[0]),
                      static_cast<std::int16_t>(previousClicked_[1]));
    const cNode* previous = document_->FindNearestNode(
        static_cast<float>(previousClicked_[0]), static_cast<float>(previousClicked_[1]), SignalNodeReach);
    SetLinkedPosition(FirstOfTypes(previous, {"stop", "reverse"}),
                      static_cast<std::int16_t>(static_cast<int>(lastClicked_[0])),
                      static_cast<std::int16_t>(static_cast<int>(lastClicked_[1])));
    document_->SetModifiedFlag();
}

bool CTrackView::CanRemoveStop() const
{
    return FirstOfTypes(selectedNode_, {"stop"}) != nullptr;
}

void CTrackView::RemoveStop()
{
    if (document_ == nullptr)
        return;
    cNode* clicked = document_->FindNearestNode(lastClicked_[0], lastClicked_[1], SignalNodeReach);
    cFeature* stop = FirstOfTypes(clicked, {"stop"});
    // Finding a stop also proves that clicked is not null, as FirstOfTypes gives null for a null
    // node.
    if (stop == nullptr)
        return;
    clicked->RemoveFeature(stop, true);
    Redraw();
}

void CTrackView::ClearAllRoutes(bool quick)
{
    if (document_ != nullptr)
        document_->ClearAllRoutes(quick);
    Redraw();
}
