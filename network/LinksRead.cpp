#include "network/LinksRead.h"

#include "network/Link.h"
#include "platform/core/ParallelSlices.h"

namespace
{

// Small enough that threads finish close together, large enough that taking
// a slice costs nothing beside its searches.
constexpr std::size_t SearchesASlice = 64;

std::size_t SlotOf(const cLink* link, std::size_t slotCount)
{
    // Links lie at least 64 bytes apart: the low bits tell nothing. The
    // mixed address is scaled to the table, which need not be a power of
    // two.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(link) >> 6);
    const auto mixed = static_cast<unsigned __int128>(address * 0x9E3779B97F4A7C15ull);
    return static_cast<std::size_t>((mixed * slotCount) >> 64);
}

std::size_t NextSlot(std::size_t slot, std::size_t slotCount)
{
    return slot + 1 < slotCount ? slot + 1 : 0;
}

} // namespace

std::uint32_t LinksRead::OrderOf(const cLink& link) const
{
    if (orderByLink_.empty())
    {
        return NotRead;
    }
    for (std::size_t slot = SlotOf(&link, orderByLink_.size());; slot = NextSlot(slot, orderByLink_.size()))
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

void LinksRead::NumberLinksRead()
{
    if (numbered_ == read_.size() && !orderByLink_.empty())
    {
        return;
    }
    numbered_ = read_.size();
    // Two thirds full at most.
    orderByLink_.assign(read_.size() + read_.size() / 2 + 2, Slot{nullptr, NotRead});
    for (std::uint32_t order = 0; order < read_.size(); ++order)
    {
        const cLink* link = read_[order];
        for (std::size_t slot = SlotOf(link, orderByLink_.size());; slot = NextSlot(slot, orderByLink_.size()))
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
}

void LinksRead::FindCrossings(cTrackDoc& document)
{
    NumberLinksRead();
    // A search reads the geometry and map listing of the whole layout, which
    // stand still now, and writes only to its own link's crossing list, as
    // no link read before it can have found it: the searches run side by
    // side. Each partner then lists the link in the order the searches would
    // have run one after the other, which the crossing lists keep.
    platform::ForEachSliceInParallel(searching_.size(), SearchesASlice,
                                     [this, &document](std::size_t begin, std::size_t end)
                                     {
                                         for (std::size_t i = begin; i < end; ++i)
                                         {
                                             searching_[i]->FindCrossingLinks(&document, this);
                                         }
                                     });
    for (cLink* link : searching_)
    {
        link->ListOnCrossingPartners();
    }
}
