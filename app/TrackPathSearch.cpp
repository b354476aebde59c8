#include "app/TrackPathSearch.h"

#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

constexpr float NodeRadius = 2.0f;
// Two positions closer than this (the sum of the x and y differences) are
// one position of the search.
constexpr float SamePosition = 0.5f;

bool IsSamePosition(float ax, float ay, float bx, float by)
{
    return std::fabs(ax - bx) + std::fabs(ay - by) < SamePosition;
}

// Every position the search tree holds, filed by the unit square it lies
// in, so that asking whether a position was reached costs the same however
// large the tree has grown. An open-addressed table holding the positions
// themselves: a square may file several, each in a slot of its own.
//
// Each thread keeps one table for all its searches: emptying it only starts
// a new generation of slots, so a search neither clears nor allocates the
// memory of the last one again.
class ReachedPositions
{
public:
    static ReachedPositions& Emptied()
    {
        thread_local ReachedPositions table;
        table.Empty();
        return table;
    }

    void Add(float x, float y)
    {
        if ((filled_ + 1) * 2 > slots_.size())
            Grow();
        Insert({Square(x), Square(y), x, y, generation_});
    }

    bool Contains(float x, float y) const
    {
        // A position closer than SamePosition lies within half a unit of
        // (x, y) both ways, so in one of the two squares across each axis
        // that this range touches.
        const std::int32_t fromX = Square(x - SamePosition);
        const std::int32_t fromY = Square(y - SamePosition);
        const std::size_t mask = slots_.size() - 1;
        for (std::int32_t i = fromX; i <= fromX + 1; ++i)
        {
            for (std::int32_t j = fromY; j <= fromY + 1; ++j)
            {
                for (std::size_t slot = Hash(i, j) & mask; IsFilled(slots_[slot]); slot = (slot + 1) & mask)
                {
                    const Slot& held = slots_[slot];
                    if (held.squareX == i && held.squareY == j && IsSamePosition(held.x, held.y, x, y))
                        return true;
                }
            }
        }
        return false;
    }

private:
    struct Slot
    {
        std::int32_t squareX = 0;
        std::int32_t squareY = 0;
        float x = 0.0f;
        float y = 0.0f;
        // Filled when it equals the table's generation.
        std::uint32_t generation = 0;
    };
    static constexpr std::size_t InitialSlots = 1024;

    ReachedPositions() : slots_(InitialSlots) {}

    void Empty()
    {
        filled_ = 0;
        if (++generation_ == 0)
        {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            generation_ = 1;
        }
    }

    bool IsFilled(const Slot& slot) const { return slot.generation == generation_; }

    static std::int32_t Square(float coordinate)
    {
        // Positions far off the map share the outermost squares.
        const float square = std::floor(coordinate);
        if (!(square > -1.0e9f))
            return -1000000000;
        return square < 1.0e9f ? static_cast<std::int32_t>(square) : 1000000000;
    }
    // Neighbouring squares have neighbouring indices: mixed, they spread over
    // the table.
    static std::size_t Hash(std::int32_t x, std::int32_t y)
    {
        std::uint64_t key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key);
    }

    void Insert(const Slot& position)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = Hash(position.squareX, position.squareY) & mask;
        while (IsFilled(slots_[slot]))
            slot = (slot + 1) & mask;
        slots_[slot] = position;
        ++filled_;
    }

    void Grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        filled_ = 0;
        for (const Slot& slot : old)
        {
            if (IsFilled(slot))
                Insert(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t filled_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace

// The steps of one search tree other than its start step, freed together
// with it, however deep the tree. Kept in blocks that never move, each
// twice the size of the last up to a limit, so that a large tree costs few
// allocations and a small one little memory.
class TrackPathStepStore
{
public:
    TrackPathStepStore() = default;
    TrackPathStepStore(const TrackPathStepStore&) = delete;
    TrackPathStepStore& operator=(const TrackPathStepStore&) = delete;
    ~TrackPathStepStore()
    {
        for (Block& block : blocks_)
        {
            std::destroy_n(block.steps, block.used);
            Allocator().deallocate(block.steps, block.capacity);
        }
    }

    cTrackPathStep& Add(float x, float y, float length, cTrackPathStep* parent)
    {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity)
        {
            const std::size_t capacity =
                blocks_.empty() ? FirstBlock : std::min(LargestBlock, 2 * blocks_.back().capacity);
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back({Allocator().allocate(capacity), capacity, 0});
        }
        Block& block = blocks_.back();
        cTrackPathStep* step = std::construct_at(block.steps + block.used, x, y, length, parent);
        ++block.used;
        return *step;
    }

private:
    using Allocator = std::allocator<cTrackPathStep>;
    struct Block
    {
        cTrackPathStep* steps;
        std::size_t capacity;
        std::size_t used;
    };
    static constexpr std::size_t FirstBlock = 64;
    static constexpr std::size_t LargestBlock = 8192;

    std::vector<Block> blocks_;
};

// The search grows the tree one node further along every open branch per
// pass. Only the steps the last pass added can grow, and they are taken in
// the order a walk of the whole tree would meet them, so the tree comes out
// as if every pass walked it from the start, at the cost of the new steps.
class TrackPathSearch
{
public:
    TrackPathSearch(cTrackDoc& document, float targetX, float targetY, bool avoidTraffic,
                    bool allowStationary)
        : document_(document), targetX_(targetX), targetY_(targetY), avoidTraffic_(avoidTraffic),
          allowStationary_(allowStationary)
    {
    }

    std::unique_ptr<cTrackPathStep> Run(float startX, float startY, cTrackPathStep*& found)
    {
        found = nullptr;
        auto start = std::make_unique<cTrackPathStep>(startX, startY, 0.0f, nullptr);
        startNode_ = start->FindNode(document_);
        if (!startNode_)
            return nullptr;
        start_ = start.get();
        start_->store_ = std::make_unique<TrackPathStepStore>();
        reached_.Add(startX, startY);

        std::vector<OpenStep> pass{{start_, startNode_, nullptr}};
        std::vector<OpenStep> nextPass;
        while (!pass.empty())
        {
            for (const OpenStep& open : pass)
            {
                found = Expand(open, nextPass);
                if (found)
                    return start;
            }
            pass.swap(nextPass);
            nextPass.clear();
        }
        return nullptr;
    }

private:
    // A step the next pass grows, with the node standing at its position and
    // the link it was reached by (none for the start step). The node is the
    // far node of that link: a step's position is always its node's.
    struct OpenStep
    {
        cTrackPathStep* step;
        const cNode* node;
        const cLink* arrival;
    };

    // Adds the steps reachable from a step of the last pass, and queues them
    // in the order of its children for the next pass; answers the one that
    // reached the target, which ends the search at once.
    cTrackPathStep* Expand(const OpenStep& open, std::vector<OpenStep>& nextPass)
    {
        cTrackPathStep& step = *open.step;
        const cNode& node = *open.node;
        const bool isStart = open.arrival == nullptr;

        int arrivalEnd = -1;
        int defaultSlot = -1;
        if (!isStart)
        {
            arrivalEnd = node.EndOfLink(open.arrival);
            defaultSlot = node.GetDefaultSlot(arrivalEnd, 0);
        }

        const std::size_t firstQueued = nextPass.size();
        for (int end = 0; end < cNode::EndCount; ++end)
        {
            if (end == arrivalEnd)
                continue;
            for (int slot = 0; slot < cNode::SlotCount; ++slot)
            {
                const cLink* link = node.GetLink(end, slot);
                const cNode* far = link ? link->OtherNode(&node) : nullptr;
                if (!far)
                    continue;
                // Trains on the links leaving the start are the train the
                // path is for.
                if (avoidTraffic_ && !isStart && IsBlocked(*link))
                    continue;
                float x = 0.0f;
                float y = 0.0f;
                far->GetPositionXY(x, y);
                if (reached_.Contains(x, y))
                    continue;

                cTrackPathStep& child =
                    start_->store_->Add(x, y, step.length_ + PlanDistance(step.x_, step.y_, x, y), &step);
                reached_.Add(x, y);
                // The branch of the normal lie of the points is explored
                // first.
                const OpenStep queued{&child, far, link};
                if (slot == defaultSlot)
                    nextPass.insert(nextPass.begin() + static_cast<std::ptrdiff_t>(firstQueued), queued);
                else
                    nextPass.push_back(queued);
                if (IsSamePosition(x, y, targetX_, targetY_))
                    return &child;
            }
        }
        return nullptr;
    }

    // Any train on the link or on a link crossing it, unless standing ones
    // are allowed and it stands; or a route reserved over any of them.
    bool IsBlocked(const cLink& link) const
    {
        const auto holdsTrain = [this](const cLink& held)
        {
            for (const CTrain* vehicle : held.GetOccupants())
            {
                if (!allowStationary_ || !vehicle->IsStationary())
                    return true;
            }
            return false;
        };
        if (holdsTrain(link))
            return true;
        for (const cLink* crossing : link.GetCrossingLinks())
        {
            if (holdsTrain(*crossing))
                return true;
        }
        return link.IsReserved(false);
    }

    cTrackDoc& document_;
    float targetX_;
    float targetY_;
    bool avoidTraffic_;
    bool allowStationary_;
    cTrackPathStep* start_ = nullptr;
    const cNode* startNode_ = nullptr;
    ReachedPositions& reached_ = ReachedPositions::Emptied();
};

cTrackPathStep::cTrackPathStep(float x, float y, float length, cTrackPathStep* parent)
    : x_(x), y_(y), length_(length), parent_(parent)
{
}

cTrackPathStep::~cTrackPathStep() = default;

cNode* cTrackPathStep::FindNode(cTrackDoc& document) const
{
    return document.FindNearestNode(x_, y_, NodeRadius);
}

std::unique_ptr<cTrackPathStep> FindTrackPath(cTrackDoc& document, float startX, float startY, float targetX,
                                              float targetY, cTrackPathStep*& found, bool avoidTraffic,
                                              bool allowStationary)
{
    TrackPathSearch search(document, targetX, targetY, avoidTraffic, allowStationary);
    return search.Run(startX, startY, found);
}

void cTrackDoc::SetTrackPath(std::unique_ptr<cTrackPathStep> start, cTrackPathStep* target)
{
    trackPath_ = std::move(start);
    trackPathTarget_ = trackPath_ ? target : nullptr;
}

void cTrackDoc::ClearTrackPath()
{
    trackPathTarget_ = nullptr;
    trackPath_.reset();
}

int cTrackDoc::FollowTrackPath(const cNode* node, int& end, int& slot)
{
    if (!node)
        return 0;
    for (const cTrackPathStep* step = trackPathTarget_; step && step->GetParent(); step = step->GetParent())
    {
        if (step->GetParent()->FindNode(*this) != node)
            continue;
        const cNode* next = step->FindNode(*this);
        if (!next)
            continue;
        // No connection to the next step's node: the train leaves by the
        // first connection of end 0.
        node->FindConnectionTo(next->GetX(), next->GetY(), end, slot);
        return 1;
    }
    return 0;
}
