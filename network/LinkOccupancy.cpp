#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Link.h"
#include "network/Node.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Vehicles standing on links and the routes signals hold over them. A link
// and the links crossing it at the same height count as one piece of track
// for most questions, so that a train or a route on one track of a crossing
// blocks the other.

int cLink::SetOccupant(CTrain* train, bool add)
{
    if (startNode_ == nullptr || endNode_ == nullptr)
    {
        return 0;
    }
    const bool listed = std::find(occupants_.begin(), occupants_.end(), train) != occupants_.end();
    if (add && !listed)
    {
        occupants_.push_back(train);
    }
    else if (!add && listed)
    {
        std::erase(occupants_, train);
    }
    // The route is used up behind the train that entered it.
    ClearReservation();

    if (!add)
    {
        for (cNode* node : {startNode_, endNode_})
        {
            if (node->IsResetPending() && node->FirstOccupiedLink() == nullptr &&
                !node->HasReservedLink(false))
            {
                node->SetPoints(false, false, false);
            }
        }
    }
    return occupants_.empty() ? 0 : 1;
}

CTrain* cLink::FirstOccupant(bool ownOnly) const
{
    if (!ownOnly)
    {
        for (const cLink* crossing : crossingLinks_)
        {
            if (!crossing->occupants_.empty())
            {
                return crossing->occupants_.front();
            }
        }
    }
    return occupants_.empty() ? nullptr : occupants_.front();
}

bool cLink::IsReserved(bool ownOnly) const
{
    if (!ownOnly && std::any_of(crossingLinks_.begin(), crossingLinks_.end(),
                                [](const cLink* crossing) { return crossing->IsReserved(); }))
    {
        return true;
    }
    return IsReserved();
}

void cLink::GetReservation(float& x, float& y, bool ownOnly) const
{
    if (!ownOnly)
    {
        for (const cLink* crossing : crossingLinks_)
        {
            if (crossing->IsReserved())
            {
                x = crossing->reservationX_;
                y = crossing->reservationY_;
                return;
            }
        }
    }
    x = reservationX_;
    y = reservationY_;
}

std::int32_t cLink::GetReservationKind(bool ownOnly) const
{
    if (ownOnly || crossingLinks_.empty())
    {
        return reservationKind_;
    }
    if (std::any_of(crossingLinks_.begin(), crossingLinks_.end(),
                    [](const cLink* crossing) { return crossing->reservationKind_ != 0; }))
    {
        return 1;
    }
    return reservationKind_;
}

bool cLink::HasForeignCrossingReservation(float x, float y, bool ownOnly) const
{
    if (ownOnly)
    {
        return false;
    }
    return std::any_of(crossingLinks_.begin(), crossingLinks_.end(),
                       [x, y](const cLink* crossing)
                       { return crossing->IsReserved() && !crossing->IsReservedBy(x, y); });
}

void cLink::FindCrossingLinks(cTrackDoc* document)
{
    if (document == nullptr || !hasCurve_)
    {
        return;
    }
    // Samples about every half metre; a length that is no finite number
    // would never end the walk.
    if (!std::isfinite(length_) || length_ <= 0.0f)
    {
        return;
    }
    // At each sample the first link of the map's list there that has the
    // sample within its cut width is asked, as cTrackDoc::FindLinkNear
    // answers; a link sharing a node with this one, or one listed as
    // crossing already, adds nothing. Only links whose box, grown by their
    // cut width, meets this link's box can be that link, so each list is
    // narrowed to those once, in list order. Links that add nothing at the
    // tail of what is left could only decide samples that add nothing
    // anyway, and are dropped.
    struct Candidate
    {
        cLink* link;
        // The link's own box grown by its cut width: no sample outside it
        // lies within the cut width of its curve.
        MapRect reach;
    };
    struct ListCandidates
    {
        const MapLinkList* list;
        std::vector<Candidate> links;
    };
    // Kept from call to call: loading a layout asks this of every link.
    thread_local std::vector<ListCandidates> candidatesByList;
    std::size_t listsKnown = 0;
    auto addsNothing = [this](const cLink* link)
    {
        return CommonNode(link) != nullptr ||
               std::find(crossingLinks_.begin(), crossingLinks_.end(), link) != crossingLinks_.end();
    };
    auto dropTail = [&](std::vector<Candidate>& links)
    {
        while (!links.empty() && addsNothing(links.back().link))
        {
            links.pop_back();
        }
    };
    const MapRect box = GetPlanBox();
    auto candidatesOf = [&](const MapLinkList* list) -> const std::vector<Candidate>&
    {
        for (std::size_t known = 0; known < listsKnown; ++known)
        {
            if (candidatesByList[known].list == list)
            {
                return candidatesByList[known].links;
            }
        }
        if (listsKnown == candidatesByList.size())
        {
            candidatesByList.emplace_back();
        }
        ListCandidates& added = candidatesByList[listsKnown++];
        added.list = list;
        added.links.clear();
        for (std::size_t i = 0; i < list->Links().size(); ++i)
        {
            cLink* link = list->Links()[i];
            const MapRect& linkBox = list->Boxes()[i];
            const float reach = link->GetCutWidth();
            if (link != this && linkBox.minX - reach <= box.maxX && box.minX <= linkBox.maxX + reach &&
                linkBox.minY - reach <= box.maxY && box.minY <= linkBox.maxY + reach)
            {
                MapRect own = link->GetPlanBox();
                own.minX -= reach;
                own.maxX += reach;
                own.minY -= reach;
                own.maxY += reach;
                added.links.push_back({link, own});
            }
        }
        dropTail(added.links);
        return added.links;
    };

    // A list covers a square of the map: when both corners of the box fall
    // in one list, every sample does, and a list without candidates leaves
    // nothing to sample for.
    const CVRNMap& map = document->GetMap();
    const MapLinkList* onlyList = map.GetListedLinks(box.minX, box.minY);
    if (onlyList == nullptr || onlyList != map.GetListedLinks(box.maxX, box.maxY))
    {
        onlyList = nullptr;
    }
    else if (candidatesOf(onlyList).empty())
    {
        return;
    }

    const double step = 0.5 / length_;
    for (double t = step; t < 1.0 + step; t += step)
    {
        // The last sample is the end node itself, not a point beyond it.
        const double at = std::min(t, 1.0);
        float x = 0.0f;
        float y = 0.0f;
        curve_.At(at, x, y);

        const MapLinkList* list = onlyList != nullptr ? onlyList : map.GetListedLinks(x, y);
        if (list == nullptr)
        {
            continue;
        }
        const std::vector<Candidate>& candidates = candidatesOf(list);
        const auto near = std::find_if(candidates.begin(), candidates.end(),
                                       [&](const Candidate& candidate)
                                       {
                                           if (!candidate.reach.Contains(x, y))
                                           {
                                               return false;
                                           }
                                           const cLink* link = candidate.link;
                                           const float distance = link->SearchDistance(x, y, nullptr, false);
                                           return distance > -0.5f && distance <= link->GetCutWidth();
                                       });
        if (near == candidates.end())
        {
            continue;
        }
        cLink* other = near->link;
        if (addsNothing(other))
        {
            continue;
        }
        float height = 0.0f;
        const float z = curve_.HeightAt(at);
        if (!other->HeightNear(x, y, 2.0f, height) || !(std::fabs(height - z) < 1.0f))
        {
            continue;
        }
        crossingLinks_.push_back(other);
        other->crossingLinks_.push_back(this);
        for (std::size_t known = 0; known < listsKnown; ++known)
        {
            dropTail(candidatesByList[known].links);
        }
        if (onlyList != nullptr && candidatesOf(onlyList).empty())
        {
            return;
        }
    }
}

CTrain* cNode::TrainOnConnection(int end, int slot) const
{
    const cLink* link = GetLink(end, slot);
    return link != nullptr ? link->FirstOccupant(false) : nullptr;
}

CTrain* cNode::FirstOccupiedLink() const
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            if (CTrain* train = TrainOnConnection(end, slot))
            {
                return train;
            }
        }
    }
    return nullptr;
}

bool cNode::HasReservedLink(bool ownOnly) const
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            const cLink* link = GetLink(end, slot);
            if (link != nullptr && link->IsReserved(ownOnly))
            {
                return true;
            }
        }
    }
    return false;
}

bool cNode::HasConflictingReservation(float x, float y, bool ownOnly) const
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            const cLink* link = GetLink(end, slot);
            if (link != nullptr && link->HasForeignCrossingReservation(x, y, ownOnly))
            {
                return true;
            }
        }
    }
    return false;
}

int cNode::SetConnectionOccupant(CTrain* train, bool add, int end, int slot)
{
    cLink* link = GetLink(end, slot);
    return link != nullptr ? link->SetOccupant(train, add) : 0;
}

cLink* cNode::NextLinkFrom(const cLink* link) const
{
    const int exitEnd = 1 - EndOfLink(link);
    for (int slot = 0; slot < SlotCount; ++slot)
    {
        cLink* candidate = GetLink(exitEnd, slot);
        if (candidate != nullptr && candidate->IsReserved(false))
        {
            return candidate;
        }
    }
    return GetLink(exitEnd, 0);
}
