#include "network/LinksRead.h"

#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Link.h"
#include "platform/core/ParallelSlices.h"

#include <algorithm>
#include <unordered_map>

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
    if (searchingPastOrder_)
    {
        return true;
    }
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
    SearchSideBySide(document, searching_);
    for (cLink* link : searching_)
    {
        link->ListOnCrossingPartners();
    }

    // As it was laid, a link may have been paired only by the search of a
    // link laid after it that the file lists before it: no search above
    // pairs them, each looking only at the links read before its own. Such
    // a link, stored with crossing links yet paired with none, searches
    // again among every link, else the links near it search for it; it is
    // paired only with links stored with crossings. A link these leave
    // unpaired keeps what the file says, so that it comes back as it was.
    std::vector<cLink*> unpaired;
    for (cLink* link : searching_)
    {
        if (link->GetCrossingLinks().empty())
        {
            unpaired.push_back(link);
        }
    }
    searchingPastOrder_ = true;
    SearchSideBySide(document, unpaired);
    for (cLink* link : unpaired)
    {
        link->ListOnCrossingPartners();
    }
    // The links near each link still unpaired search for it, each link
    // once and side by side, keeping of what they find only the links they
    // were asked for.
    std::vector<cLink*> asked;
    std::unordered_map<const cLink*, std::vector<cLink*>> soughtBy;
    for (cLink* link : unpaired)
    {
        if (!link->GetCrossingLinks().empty())
        {
            continue;
        }
        for (cLink* near : LinksNear(*link, document))
        {
            std::vector<cLink*>& sought = soughtBy[near];
            if (sought.empty())
            {
                asked.push_back(near);
            }
            sought.push_back(link);
        }
    }
    std::vector<char> found(asked.size(), 0);
    platform::ForEachSliceInParallel(asked.size(), SearchesASlice,
                                     [&](std::size_t begin, std::size_t end)
                                     {
                                         for (std::size_t i = begin; i < end; ++i)
                                         {
                                             found[i] = asked[i]->KeepCrossingsFoundAmong(
                                                 &document, this, soughtBy.at(asked[i]));
                                         }
                                     });
    searchingPastOrder_ = false;
    for (std::size_t i = 0; i < asked.size(); ++i)
    {
        if (found[i] != 0)
        {
            asked[i]->ListOnCrossingPartners();
        }
    }
    for (cLink* link : unpaired)
    {
        if (link->GetCrossingLinks().empty())
        {
            link->KeepStoredCrossings();
        }
    }
}

void LinksRead::SearchSideBySide(cTrackDoc& document, const std::vector<cLink*>& links)
{
    platform::ForEachSliceInParallel(links.size(), SearchesASlice,
                                     [&links, &document, this](std::size_t begin, std::size_t end)
                                     {
                                         for (std::size_t i = begin; i < end; ++i)
                                         {
                                             links[i]->FindCrossingLinks(&document, this);
                                         }
                                     });
}

std::vector<cLink*> LinksRead::LinksNear(const cLink& link, cTrackDoc& document) const
{
    // A link that finds `link` meets it within its cut width, and is listed
    // where its curve lies, within a sample's step of that place.
    constexpr float SampleStep = 2.0f;
    const float reach = cLink::WidestCutWidth() + SampleStep;
    MapRect area = link.GetPlanBox();
    area.minX -= reach;
    area.maxX += reach;
    area.minY -= reach;
    area.maxY += reach;
    // Each link list covers a square of the map; a link of a damaged file
    // that reaches across many of them is left as it is.
    constexpr float ListSide = CVRNMap::CellsPerLinkList * CVRNMap::CellSize;
    constexpr float WidestSearched = 8 * ListSide;
    if (!(area.maxX - area.minX <= WidestSearched && area.maxY - area.minY <= WidestSearched))
    {
        return {};
    }
    const CVRNMap& map = document.GetMap();
    std::vector<const MapLinkList*> lists;
    for (float x = area.minX;; x = std::min(x + ListSide, area.maxX))
    {
        for (float y = area.minY;; y = std::min(y + ListSide, area.maxY))
        {
            const MapLinkList* list = map.GetListedLinks(x, y);
            if (list != nullptr && std::find(lists.begin(), lists.end(), list) == lists.end())
            {
                lists.push_back(list);
            }
            if (y == area.maxY)
            {
                break;
            }
        }
        if (x == area.maxX)
        {
            break;
        }
    }
    std::vector<cLink*> near;
    for (const MapLinkList* list : lists)
    {
        list->ForEachMeeting(area,
                             [&](std::size_t i)
                             {
                                 const MapRect& box = list->Boxes()[i];
                                 cLink* other = list->Links()[i];
                                 if (box.maxX < area.minX || area.maxX < box.minX || box.maxY < area.minY ||
                                     area.maxY < box.minY || other == &link || IsStoredWithoutCrossings(*other) ||
                                     std::find(near.begin(), near.end(), other) != near.end())
                                 {
                                     return;
                                 }
                                 near.push_back(other);
                             });
    }
    return near;
}
