#include "network/Link.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "platform/core/ParallelSlices.h"

namespace
{

// A curve is measured in about a microsecond: slices of this many keep the
// threads busy to the end at no cost worth naming.
constexpr std::size_t MeasuresASlice = 256;
constexpr std::size_t FrogsASlice = 64;
constexpr std::size_t LookupsASlice = 4096;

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
    platform::ForEachSliceInParallel(read_.size(), MeasuresASlice,
                                     [this](std::size_t begin, std::size_t end)
                                     {
                                         for (std::size_t i = begin; i < end; ++i)
                                         {
                                             read_[i]->MeasureWithHeightsFollowed();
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
    std::vector<std::uint32_t> orders(changedCurves_.size());
    platform::ForEachSliceInParallel(changedCurves_.size(), LookupsASlice,
                                     [this, &orders](std::size_t begin, std::size_t end)
                                     {
                                         for (std::size_t i = begin; i < end; ++i)
                                         {
                                             orders[i] = OrderOf(*changedCurves_[i]);
                                         }
                                     });
    std::vector<std::size_t> lastChange(read_.size());
    for (std::size_t i = 0; i < orders.size(); ++i)
    {
        lastChange[orders[i]] = i;
    }
    for (std::size_t i = 0; i < orders.size(); ++i)
    {
        if (lastChange[orders[i]] == i)
        {
            changedCurves_[i]->ListInMap(&document);
        }
    }

    changedCurves_ = {};
    frogCalls_ = {};
    frogCallsOf_ = {};
}
