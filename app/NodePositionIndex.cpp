#include "app/NodePositionIndex.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Node.h"

#include <algorithm>
#include <bit>
#include <cmath>

NodePositionIndex::NodePositionIndex(CVRNMap& map)
{
    map.ForEachCell(
        [this](cCell& cell, std::uint16_t cellX, std::uint16_t cellY)
        {
            int examined = 0;
            for (cNode* node = cell.GetFirstNode(); node && examined < cTrackDoc::NodesExaminedPerCell;
                 node = node->GetNextInCell(), ++examined)
            {
                // Only where FindNearestNode would look for it: in the cell
                // its position names, which a file may contradict.
                const float x = node->GetX();
                const float y = node->GetY();
                const double indexX = std::floor(static_cast<double>(x) / CVRNMap::CellSize);
                const double indexY = std::floor(static_cast<double>(y) / CVRNMap::CellSize);
                if (x >= 0.0f && y >= 0.0f && indexX == cellX && indexY == cellY &&
                    indexX <= cTrackDoc::HighestSearchedIndex && indexY <= cTrackDoc::HighestSearchedIndex)
                {
                    walked_.push_back({KeyOf(x, y), node});
                }
                else
                {
                    misplaced_.emplace(KeyOf(x, y), node);
                }
            }
            return true;
        });
    // The table lives beside the whole network while the links load. Of
    // the nodes walked, those it does not hold leave the walk's list.
    slots_.resize(walked_.size() + walked_.size() / 2 + 2, Slot{0, nullptr});
    std::size_t held = 0;
    for (const Slot& walked : walked_)
    {
        if (Add(walked))
        {
            walked_[held++] = walked;
        }
    }
    walked_.resize(held);
}

std::uint64_t NodePositionIndex::KeyOf(float x, float y)
{
    return std::uint64_t{std::bit_cast<std::uint32_t>(x)} << 32 | std::bit_cast<std::uint32_t>(y);
}

std::size_t NodePositionIndex::SlotOf(std::uint64_t key) const
{
    // The mixed key scaled to the table, which need not be a power of two.
    const auto mixed = static_cast<unsigned __int128>(key * 0x9E3779B97F4A7C15ull);
    return static_cast<std::size_t>((mixed * slots_.size()) >> 64);
}

bool NodePositionIndex::Add(const Slot& walked)
{
    for (std::size_t slot = SlotOf(walked.key);; slot = slot + 1 < slots_.size() ? slot + 1 : 0)
    {
        Slot& held = slots_[slot];
        if (held.node == nullptr)
        {
            held = walked;
            return true;
        }
        // The first node of a chain at a position is the one found there.
        if (held.key == walked.key)
        {
            return false;
        }
    }
}

cNode* NodePositionIndex::Find(float x, float y) const
{
    if (slots_.empty() || !(x >= 0.0f && y >= 0.0f))
    {
        return nullptr;
    }
    const std::uint64_t key = KeyOf(x, y);
    if (const std::size_t beside = WalkedBesideLast(key); beside < walked_.size())
    {
        lastWalked_ = beside;
        return walked_[beside].node;
    }
    for (std::size_t slot = SlotOf(key);; slot = slot + 1 < slots_.size() ? slot + 1 : 0)
    {
        const Slot& held = slots_[slot];
        if (held.node == nullptr || held.key == key)
        {
            return held.node;
        }
    }
}

std::size_t NodePositionIndex::WalkedBesideLast(std::uint64_t key) const
{
    // The same node again, the one before it in its cell's chain (a cell's
    // links are listed from the end of its chain), or one of the next few.
    constexpr std::size_t Behind = 1;
    constexpr std::size_t Ahead = 4;
    const std::size_t end = std::min(walked_.size(), lastWalked_ + Ahead + 1);
    for (std::size_t at = lastWalked_ > Behind ? lastWalked_ - Behind : 0; at < end; ++at)
    {
        if (walked_[at].key == key)
        {
            return at;
        }
    }
    return walked_.size();
}

cNode* NodePositionIndex::FindMisplaced(float x, float y) const
{
    const auto found = misplaced_.find(KeyOf(x, y));
    return found == misplaced_.end() ? nullptr : found->second;
}

void NodePositionIndex::Prefetch(float x, float y) const
{
    const std::uint64_t key = KeyOf(x, y);
    if (!slots_.empty() && WalkedBesideLast(key) == walked_.size())
    {
        __builtin_prefetch(&slots_[SlotOf(key)]);
    }
}

void NodePositionIndex::NodeAddedTo(const cCell& cell)
{
    int chain = 0;
    for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
    {
        if (++chain > cTrackDoc::NodesExaminedPerCell)
        {
            Forget();
            return;
        }
    }
}
