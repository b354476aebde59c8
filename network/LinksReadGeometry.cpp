#include "network/Link.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "platform/core/ParallelSlices.h"

#include <cstdint>
#include <vector>

namespace
{

// A curve is measured in about a microsecond: slices of this many keep the
// threads busy to the end at no cost worth naming.
constexpr std::size_t MeasuresASlice = 256;
constexpr std::size_t FrogsASlice = 64;
constexpr std::size_t LookupsASlice = 4096;

// A link, its two nodes and their connections lie apart from those of the
// link before: each is fetched some links ahead of its measure, once what
// leads to it has come.
void PrefetchAhead(const std::vector<cLink*>& links, std::size_t index, std::size_t end)
{
    constexpr std::size_t LinksAhead = 16;
    constexpr std::size_t NodesAhead = 8;
    constexpr std::size_t ConnectionsAhead = 4;
    if (index + LinksAhead < end)
    {
        links[index + LinksAhead]->PrefetchCurve();
    }
    if (index + NodesAhead < end)
    {
        links[index + NodesAhead]->GetStartNode()->PrefetchRecord();
        links[index + NodesAhead]->GetEndNode()->PrefetchRecord();
    }
    if (index + ConnectionsAhead < end)
    {
        links[index + ConnectionsAhead]->GetStartNode()->PrefetchConnections();
        links[index + ConnectionsAhead]->GetEndNode()->PrefetchConnections();
    }
}

} // namespace

void LinksRead::Join(cLink& link, cNode& start, cNode& end)
{
    if (waiting_ && !cNode::CanJoinForLater(start, end))
    {
        SettleGeometry(*start.GetDocument());
    }
    read_.push_back(&link);
    if (waiting_)
    {
        cNode::JoinForLater(start, end, link, *this);
    }
    else
    {
        cNode::UpdateJoined(start, end);
    }
}

void LinksRead::FrogComputed(cNode& node, int end, const cNode::FrogGradients& gradients)
{
    const auto [found, made] = frogCallsOf_.try_emplace(&node, frogCalls_.size());
    if (made)
    {
        frogCalls_.push_back({&node});
    }
    FrogCalls& calls = frogCalls_[found->second];
    calls.called[end] = true;
    calls.gradients[end] = gradients;
}

void LinksRead::SettleGeometry(cTrackDoc& document)
{
    if (!waiting_)
    {
        return;
    }
    waiting_ = false;

    // The nodes stand still now: each curve reads them and writes only to
    // its own link.
    std::vector<std::uint8_t> listed(read_.size());
    platform::ForEachSliceInParallel(read_.size(), MeasuresASlice,
                                     [this, &listed](std::size_t begin, std::size_t end)
                                     {
                                         for (std::size_t i = begin; i < end; ++i)
                                         {
                                             PrefetchAhead(read_, i, end);
                                             listed[i] = read_[i]->MeasureWithHeightsFollowed() ? 1 : 0;
                                         }
                                     });

    // A node's frog calls for its end 1 all come before those for its end 0,
    // which begin once end 0 has its second road and replace any frog found
    // before; calls for the same end differ only in the gradients. Each node
    // writes only its own frog, from curves that stand.
    platform::ForEachSliceInParallel(frogCalls_.size(), FrogsASlice,
                                     [this](std::size_t begin, std::size_t end)
                                     {
                                         for (std::size_t i = begin; i < end; ++i)
                                         {
                                             const FrogCalls& calls = frogCalls_[i];
                                             for (const int frogEnd : {1, 0})
                                             {
                                                 if (calls.called[frogEnd])
                                                 {
                                                     calls.node->ComputeFrog(frogEnd, calls.gradients[frogEnd]);
                                                 }
                                             }
                                         }
                                     });

    // Joined one by one, a link leaves its map lists and joins them again at
    // the end whenever its curve changes: the lists hold the links in the
    // order of their last change.
    NumberLinksRead();
    platform::ForEachSliceInParallel(changedCurves_.size(), LookupsASlice,
                                     [this](std::size_t begin, std::size_t end)
                                     {
                                         for (std::size_t i = begin; i < end; ++i)
                                         {
                                             Change& change = changedCurves_[i];
                                             if (change.order == NotRead)
                                             {
                                                 change.order = OrderOf(*change.link);
                                             }
                                         }
                                     });
    std::vector<std::size_t> lastChange(read_.size());
    for (std::size_t i = 0; i < changedCurves_.size(); ++i)
    {
        lastChange[changedCurves_[i].order] = i;
    }
    constexpr std::size_t ListingsAhead = 8;
    for (std::size_t i = 0; i < changedCurves_.size(); ++i)
    {
        if (i + ListingsAhead < changedCurves_.size())
        {
            changedCurves_[i + ListingsAhead].link->PrefetchListing();
        }
        const Change& change = changedCurves_[i];
        if (lastChange[change.order] == i)
        {
            change.link->RegisterInMap(&document, listed[change.order] != 0);
        }
    }

    changedCurves_ = {};
    frogCalls_ = {};
    frogCallsOf_ = {};
}
