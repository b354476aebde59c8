#include "network/Link.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "platform/core/ParallelSlices.h"

#include <cstdint>
#include <vector>

namespace
{

// A curve is measured in well under a microsecond: slices of this many
// spare the threads all but a little of the handing out. The reading thread
// hands over a block of slices at a time, which wakes the threads seldom
// and leaves little for the end.
constexpr std::size_t MeasuresASlice = 256;
constexpr std::size_t SlicesABlock = 16;
constexpr std::size_t FrogsASlice = 64;
constexpr std::size_t LookupsASlice = 4096;

} // namespace

// The measures handed to the threads, in blocks that stay where they are
// as more are added: the threads read them while the reading thread adds.
struct LinksRead::MeasureBlock
{
    static constexpr std::size_t Size = SlicesABlock * MeasuresASlice;
    Measure measures[Size];
    std::unique_ptr<MeasureBlock> next;
};

LinksRead::LinksRead(bool curvesWait) : waiting_(curvesWait)
{
    if (waiting_)
    {
        measuring_ = std::make_unique<platform::SlicesAsTheyCome>(
            MeasuresASlice, [this](std::size_t begin, std::size_t end) { MeasureCurves(begin, end); });
    }
}

LinksRead::~LinksRead() = default;

void LinksRead::Expect(std::size_t links)
{
    // A link joining two nodes changes its own curve and mostly one or two
    // of those it meets there. Room only reserved takes no memory until it
    // is written.
    constexpr std::size_t ChangesALink = 3;
    read_.reserve(links);
    searching_.reserve(links);
    changedCurves_.reserve(links * ChangesALink);
}

LinksRead::Measure& LinksRead::MeasureAt(std::size_t index)
{
    MeasureBlock* block = firstMeasures_.get();
    for (std::size_t blocks = index / MeasureBlock::Size; blocks > 0; --blocks)
    {
        block = block->next.get();
    }
    return block->measures[index % MeasureBlock::Size];
}

void LinksRead::MeasureCurves(std::size_t begin, std::size_t end)
{
    // A slice lies within one block: blocks hold whole slices.
    Measure* measures = &MeasureAt(begin);
    const std::size_t count = end - begin;
    // A link and its two nodes lie apart from those of the link before:
    // each is fetched some links ahead of its measure, once what leads to
    // it has come.
    constexpr std::size_t LinksAhead = 12;
    constexpr std::size_t NodesAhead = 6;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + LinksAhead < count)
        {
            measures[i + LinksAhead].link->PrefetchCurve();
        }
        if (i + NodesAhead < count)
        {
            measures[i + NodesAhead].link->GetStartNode()->PrefetchRecord();
            measures[i + NodesAhead].link->GetEndNode()->PrefetchRecord();
        }
        Measure& measure = measures[i];
        measure.listed = measure.link->MeasurePlan(measure.startArm, measure.endArm);
    }
}

void LinksRead::Join(cLink& link, cNode& start, cNode& end)
{
    if (waiting_ && !cNode::CanJoinForLater(start, end))
    {
        SettleGeometry(*start.GetDocument());
    }
    read_.push_back(&link);
    if (!waiting_)
    {
        cNode::UpdateJoined(start, end);
        return;
    }
    cNode::JoinForLater(start, end, link, *this);

    // The plan of the curve follows from the nodes' positions and headings,
    // which the read leaves alone, and from the arms this join gave: a
    // thread may measure it now.
    const std::size_t index = read_.size() - 1;
    if (index % MeasureBlock::Size == 0)
    {
        auto block = std::make_unique<MeasureBlock>();
        MeasureBlock* added = block.get();
        (lastMeasures_ != nullptr ? lastMeasures_->next : firstMeasures_) = std::move(block);
        lastMeasures_ = added;
    }
    lastMeasures_->measures[index % MeasureBlock::Size] = {&link, start.GetControlArm(&link),
                                                           end.GetControlArm(&link), false};
    if ((index + 1) % MeasureBlock::Size == 0)
    {
        measuring_->Publish(index + 1);
    }
}

void LinksRead::FrogComputed(cNode& node, int end, const cNode::FrogGradients& gradients)
{
    const auto [found, made] = frogCallsOf_.try_emplace(&node, frogCalls_.size());
    if (made)
    {
        frogCalls_.emplace_back().node = &node;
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

    measuring_->Finish(read_.size());
    measuring_.reset();
    std::vector<std::uint8_t> listed;
    listed.reserve(read_.size());
    for (const MeasureBlock* block = firstMeasures_.get(); block != nullptr; block = block->next.get())
    {
        for (const Measure& measure : block->measures)
        {
            if (listed.size() == read_.size())
            {
                break;
            }
            listed.push_back(measure.listed ? 1 : 0);
        }
    }
    firstMeasures_.reset();
    lastMeasures_ = nullptr;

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
                                                     calls.node->ComputeFrog(frogEnd,
                                                                             calls.gradients[frogEnd]);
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
