#include "network/LinksRead.h"

#include "network/Link.h"

#include <bit>

namespace
{

std::size_t SlotOf(const cLink* link, std::size_t slotCount)
{
    // Links lie at least 64 bytes apart: the low bits tell nothing.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(link) >> 6);
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 20) & (slotCount - 1);
}

} // namespace

void LinksRead::Add(cLink& link, bool searchesCrossings)
{
    read_.push_back(&link);
    if (searchesCrossings)
    {
        searching_.push_back(&link);
    }
}

std::uint32_t LinksRead::OrderOf(const cLink& link) const
{
    if (orderByLink_.empty())
    {
        return NotRead;
    }
    for (std::size_t slot = SlotOf(&link, orderByLink_.size());; slot = (slot + 1) & (orderByLink_.size() - 1))
    {
        const Slot& held = orderByLink_[slot];
        if (held.link == &link)
        {
            return held.order;
        }
        if (held.link == nullptr)
        {
            return NotRead;
        }
    }
}

bool LinksRead::ReadBefore(const cLink& link, const cLink& than) const
{
    const std::uint32_t order = OrderOf(link);
    if (order == NotRead)
    {
        return true;
    }
    const std::uint32_t other = OrderOf(than);
    return other != NotRead && order < other;
}

void LinksRead::FindCrossings(cTrackDoc& document)
{
    orderByLink_.assign(std::bit_ceil(2 * read_.size() + 2), Slot{nullptr, NotRead});
    for (std::uint32_t order = 0; order < read_.size(); ++order)
    {
        const cLink* link = read_[order];
        for (std::size_t slot = SlotOf(link, orderByLink_.size());; slot = (slot + 1) & (orderByLink_.size() - 1))
        {
            Slot& held = orderByLink_[slot];
            // A link is read once; a second mention keeps its first place.
            if (held.link == link)
            {
                break;
            }
            if (held.link == nullptr)
            {
                held = {link, order};
                break;
            }
        }
    }
    for (cLink* link : searching_)
    {
        link->FindCrossingLinks(&document, this);
    }
}
