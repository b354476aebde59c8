#include "app/TrackPathSearch.h"

#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "trains/Train.h"

#include <cmath>
#include <cstdint>
#include <deque>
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
// large the tree has grown. An open-addressed table: a square may file
// several steps, each in a slot of its own.
class ReachedPositions
{
public:
    ReachedPositions() : slots_(InitialSlots) {}

    void Add(const cTrackPathStep& step)
    {
        if ((filled_ + 1) * 2 > slots_.size())
            Grow();
        Insert(Key(Square(step.GetX()), Square(step.GetY())), &step);
    }

    bool Contains(float x, float y) const
    {
        // A position closer than SamePosition lies in the square of (x, y)
        // or in one next to it.
        const std::int64_t squareX = Square(x);
        const std::int64_t squareY = Square(y);
        const std::size_t mask = slots_.size() - 1;
        for (std::int64_t i = squareX - 1; i <= squareX + 1; ++i)
        {
            for (std::int64_t j = squareY - 1; j <= squareY + 1; ++j)
            {
                const std::uint64_t key = Key(i, j);
                for (std::size_t slot = Hash(key) & mask; slots_[slot].step; slot = (slot + 1) & mask)
                {
                    const cTrackPathStep* step = slots_[slot].step;
                    if (slots_[slot].key == key && IsSamePosition(step->GetX(), step->GetY(), x, y))
                        return true;
                }
            }
        }
        return false;
    }

private:
    struct Slot
    {
        std::uint64_t key = 0;
        const cTrackPathStep* step = nullptr;
    };
    static constexpr std::size_t InitialSlots = 1024;

    static std::int64_t Square(float coordinate) { return static_cast<std::int64_t>(std::floor(coordinate)); }
    static std::uint64_t Key(std::int64_t x, std::int64_t y)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(y);
    }
    // Neighbouring squares have neighbouring keys: mixed, they spread over
    // the table.
    static std::size_t Hash(std::uint64_t key)
    {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key);
    }

    void Insert(std::uint64_t key, const cTrackPathStep* step)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = Hash(key) & mask;
        while (slots_[slot].step)
            slot = (slot + 1) & mask;
        slots_[slot] = {key, step};
        ++filled_;
    }

    void Grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        filled_ = 0;
        for (const Slot& slot : old)
        {
            if (slot.step)
                Insert(slot.key, slot.step);
        }
    }

    std::vector<Slot> slots_;
    std::size_t filled_ = 0;
};

} // namespace

// The steps of one search tree other than its start step, freed together
// with it, however deep the tree.
class TrackPathStepStore
{
public:
    cTrackPathStep& Add(float x, float y, float length, cTrackPathStep* parent)
    {
        return steps_.emplace_back(x, y, length, parent);
    }

private:
    std::deque<cTrackPathStep> steps_;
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
        reached_.Add(*start);

        std::vector<cTrackPathStep*> pass{start_};
        std::vector<cTrackPathStep*> nextPass;
        while (!pass.empty())
        {
            for (cTrackPathStep* step : pass)
            {
                found = Expand(*step);
                if (found)
                    return start;
                for (cTrackPathStep* child = step->firstChild_; child; child = child->nextSibling_)
                    nextPass.push_back(child);
            }
            pass.swap(nextPass);
            nextPass.clear();
        }
        return nullptr;
    }

private:
    // Adds the steps reachable from a step of the last pass; answers the one
    // that reached the target, which ends the search at once.
    cTrackPathStep* Expand(cTrackPathStep& step)
    {
        const bool isStart = &step == start_;
        const cNode* node = isStart ? startNode_ : step.FindNode(document_);
        if (!node)
            return nullptr;

        int arrivalEnd = -1;
        int defaultSlot = -1;
        if (!isStart)
        {
            // The start step lies where the search was asked to begin, which
            // may be up to 2.0 off its node: the way back is found from the
            // node itself.
            float fromX = step.parent_->x_;
            float fromY = step.parent_->y_;
            if (step.parent_ == start_)
                startNode_->GetPositionXY(fromX, fromY);
            int arrivalSlot = 0;
            node->FindConnectionTo(fromX, fromY, arrivalEnd, arrivalSlot);
            defaultSlot = node->GetDefaultSlot(arrivalEnd, 0);
        }

        for (int end = 0; end < cNode::EndCount; ++end)
        {
            if (end == arrivalEnd)
                continue;
            for (int slot = 0; slot < cNode::SlotCount; ++slot)
            {
                float x = 0.0f;
                float y = 0.0f;
                if (!node->GetFarNodePosition(x, y, end, slot))
                    continue;
                // Trains on the links leaving the start are the train the
                // path is for.
                if (avoidTraffic_ && !isStart)
                {
                    const cLink* link = node->GetLink(end, slot);
                    if (link && IsBlocked(*link))
                        continue;
                }
                if (reached_.Contains(x, y))
                    continue;

                cTrackPathStep& child =
                    start_->store_->Add(x, y, step.length_ + PlanDistance(step.x_, step.y_, x, y), &step);
                AddChild(step, child, slot == defaultSlot);
                reached_.Add(child);
                if (IsSamePosition(x, y, targetX_, targetY_))
                    return &child;
            }
        }
        return nullptr;
    }

    static void AddChild(cTrackPathStep& step, cTrackPathStep& child, bool first)
    {
        cTrackPathStep** place = &step.firstChild_;
        while (!first && *place)
            place = &(*place)->nextSibling_;
        child.nextSibling_ = *place;
        *place = &child;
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
    ReachedPositions reached_;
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
