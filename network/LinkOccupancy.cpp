#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Link.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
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
    const std::vector<CTrain*>& occupants = GetOccupants();
    const bool listed = std::find(occupants.begin(), occupants.end(), train) != occupants.end();
    if (add && !listed)
    {
        MakeExtras().occupants.push_back(train);
    }
    else if (!add && listed)
    {
        std::erase(extras_->occupants, train);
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
    return GetOccupants().empty() ? 0 : 1;
}

CTrain* cLink::FirstOccupant(bool ownOnly) const
{
    if (!ownOnly)
    {
        for (const cLink* crossing : crossingLinks_)
        {
            if (!crossing->GetOccupants().empty())
            {
                return crossing->GetOccupants().front();
            }
        }
    }
    return GetOccupants().empty() ? nullptr : GetOccupants().front();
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
                x = crossing->ReservationX();
                y = crossing->ReservationY();
                return;
            }
        }
    }
    x = ReservationX();
    y = ReservationY();
}

std::int32_t cLink::GetReservationKind(bool ownOnly) const
{
    if (ownOnly || crossingLinks_.empty())
    {
        return ReservationKind();
    }
    if (std::any_of(crossingLinks_.begin(), crossingLinks_.end(),
                    [](const cLink* crossing) { return crossing->ReservationKind() != 0; }))
    {
        return 1;
    }
    return ReservationKind();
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

void cLink::FindCrossingLinks(cTrackDoc* document, const LinksRead* read)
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
    // A curve's chord, relative to the curve's first node, and how far the
    // curve strays from it at most.
    struct Chord
    {
        float originX = 0.0f;
        float originY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
        float bulge = 0.0f;

        // The square of the distance from (x, y) to the chord; NaN for a
        // chord that is no number, which then rules nothing out.
        double SquaredDistanceTo(double x, double y) const
        {
            const double px = x - originX;
            const double py = y - originY;
            const double lengthSquared = static_cast<double>(endX) * endX + static_cast<double>(endY) * endY;
            double along = lengthSquared > 0.0 ? (px * endX + py * endY) / lengthSquared : 0.0;
            along = std::clamp(along, 0.0, 1.0);
            const double dx = px - along * endX;
            const double dy = py - along * endY;
            return dx * dx + dy * dy;
        }
    };
    // The curves are computed in float: what they stray from the exact
    // curve is far below this.
    constexpr float Rounding = 0.01f;
    auto chordOf = [](const cLink* link)
    {
        Chord chord;
        if (!link->hasCurve_)
        {
            chord.bulge = std::numeric_limits<float>::quiet_NaN();
            return chord;
        }
        const Curve& curve = link->curve_;
        chord.originX = curve.originX;
        chord.originY = curve.originY;
        chord.endX = curve.x[3];
        chord.endY = curve.y[3];
        const double x1 = static_cast<double>(curve.originX) + curve.x[1];
        const double y1 = static_cast<double>(curve.originY) + curve.y[1];
        const double x2 = static_cast<double>(curve.originX) + curve.x[2];
        const double y2 = static_cast<double>(curve.originY) + curve.y[2];
        chord.bulge = static_cast<float>(
            std::sqrt(std::max(chord.SquaredDistanceTo(x1, y1), chord.SquaredDistanceTo(x2, y2))));
        return chord;
    };
    struct Candidate
    {
        cLink* link;
        // The link's own box grown by its cut width: no sample outside it
        // lies within the cut width of its curve.
        MapRect reach;
        // The curve lies within `bulge` of its chord (each of its points is
        // a weighted mean of the control points), so a sample farther than
        // `away` from the chord is beyond its cut width too.
        Chord chord;
        double away;
        double awaySquared;
        // It shares a node with this link or crosses it already.
        bool addsNothing;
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
        while (!links.empty() && links.back().addsNothing)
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
        // A box that the widest cut width does not bring near rules its link
        // out before the link itself is read.
        const auto near = [&box](const MapRect& linkBox, float reach)
        {
            return linkBox.minX - reach <= box.maxX && box.minX <= linkBox.maxX + reach &&
                   linkBox.minY - reach <= box.maxY && box.minY <= linkBox.maxY + reach;
        };
        const float widest = WidestCutWidth();
        const MapRect widestReach{box.minX - widest, box.maxX + widest, box.minY - widest, box.maxY + widest};
        list->ForEachMeeting(widestReach,
                             [&](std::size_t i)
                             {
                                 const MapRect& linkBox = list->Boxes()[i];
                                 if (!near(linkBox, widest))
                                 {
                                     return;
                                 }
                                 // The order read is known without reading the link.
                                 cLink* link = list->Links()[i];
                                 if (link == this || (read != nullptr && !read->ReadBefore(*link, *this)))
                                 {
                                     return;
                                 }
                                 const float reach = link->GetCutWidth();
                                 if (near(linkBox, reach))
                                 {
                                     MapRect own = link->GetPlanBox();
                                     own.minX -= reach;
                                     own.maxX += reach;
                                     own.minY -= reach;
                                     own.maxY += reach;
                                     const Chord chord = chordOf(link);
                                     const double away = static_cast<double>(chord.bulge) + reach + Rounding;
                                     added.links.push_back(
                                         {link, own, chord, away, away * away, addsNothing(link)});
                                 }
                             });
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

    // Every half metre; a link of a damaged file that reaches across the
    // world is sampled no finer than one of 40 km would be, so that the walk
    // ends.
    constexpr double LongestSampledLength = 40000.0;
    const double step = 0.5 / std::min<double>(length_, LongestSampledLength);
    // Only a sample within the reach of a candidate that would add a
    // crossing can add one: a sample where only links sharing a node with
    // this one, or already crossing it, are in reach adds nothing whichever
    // of them the search would take. Successive samples lie no farther apart
    // than the curve's greatest speed (three times its longest control
    // polygon edge) times the step, so while one sample lies far from every
    // such candidate, the next ones are passed over unevaluated; in one list
    // only, as every sample then asks the same candidates.
    const float longestEdge = std::max({PlanDistance(curve_.x[0], curve_.y[0], curve_.x[1], curve_.y[1]),
                                        PlanDistance(curve_.x[1], curve_.y[1], curve_.x[2], curve_.y[2]),
                                        PlanDistance(curve_.x[2], curve_.y[2], curve_.x[3], curve_.y[3])});
    // With room for the rounding of the parameter and of the sample points.
    constexpr double SampleRounding = 0.5;
    const double stride = 3.0 * longestEdge * step * 1.01;
    const bool canPass = onlyList != nullptr && std::isfinite(stride) && stride > 0.0;
    long passOver = 0;
    for (double t = step; t < 1.0 + step; t += step)
    {
        if (passOver > 0)
        {
            --passOver;
            continue;
        }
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
        // A candidate can be met only inside its reach and near its chord:
        // how far the sample lies from the nearest such place of a candidate
        // that would add a crossing. The rounding of the roots is far below
        // the margin of the pass.
        double clearance = std::numeric_limits<double>::infinity();
        bool decides = false;
        for (const Candidate& candidate : candidates)
        {
            if (candidate.addsNothing)
            {
                continue;
            }
            const MapRect& reach = candidate.reach;
            const double fromChordSquared = candidate.chord.SquaredDistanceTo(x, y);
            if (reach.Contains(x, y) && !(fromChordSquared > candidate.awaySquared))
            {
                decides = true;
                break;
            }
            const double outsideX =
                std::max({static_cast<double>(reach.minX) - x, x - static_cast<double>(reach.maxX), 0.0});
            const double outsideY =
                std::max({static_cast<double>(reach.minY) - y, y - static_cast<double>(reach.maxY), 0.0});
            const double outsideChord =
                fromChordSquared > candidate.awaySquared ? std::sqrt(fromChordSquared) - candidate.away : 0.0;
            clearance = std::min(clearance, std::max(std::sqrt(outsideX * outsideX + outsideY * outsideY),
                                                     std::isfinite(outsideChord) ? outsideChord : 0.0));
        }
        if (!decides)
        {
            if (canPass && std::isfinite(x) && std::isfinite(y))
            {
                if (clearance == std::numeric_limits<double>::infinity())
                {
                    // No candidate can ever add a crossing.
                    return;
                }
                const double passable = (clearance - SampleRounding) / stride;
                passOver = passable > 0.0 ? static_cast<long>(std::min(passable, 1.0e9)) : 0;
            }
            continue;
        }
        auto isNear = [&](const Candidate& candidate)
        {
            if (!candidate.reach.Contains(x, y) ||
                candidate.chord.SquaredDistanceTo(x, y) > candidate.awaySquared)
            {
                return false;
            }
            const cLink* link = candidate.link;
            const float distance = link->SearchDistance(x, y, nullptr, false);
            return distance > -0.5f && distance <= link->GetCutWidth();
        };
        // The first candidate near the sample is the one asked; one that
        // adds nothing ends the question. The candidates that would add are
        // asked first, as most samples near one of those are near no other.
        const auto near =
            std::find_if(candidates.begin(), candidates.end(),
                         [&](const Candidate& candidate)
                         { return !candidate.addsNothing && isNear(candidate); });
        if (near == candidates.end() ||
            std::any_of(candidates.begin(), near,
                        [&](const Candidate& candidate)
                        { return candidate.addsNothing && isNear(candidate); }))
        {
            continue;
        }
        cLink* other = near->link;
        float height = 0.0f;
        const float z = curve_.HeightAt(at);
        // Most samples near a link at another height, or near it only
        // beyond the walk's tolerance, are told apart without the walk.
        if (!other->MayFindHeightNear(x, y, 2.0f, z - 1.0, z + 1.0) ||
            !other->HeightNear(x, y, 2.0f, height) || !(std::fabs(height - z) < 1.0f))
        {
            continue;
        }
        crossingLinks_.push_back(other);
        if (read == nullptr)
        {
            other->crossingLinks_.push_back(this);
        }
        for (std::size_t known = 0; known < listsKnown; ++known)
        {
            std::vector<Candidate>& links = candidatesByList[known].links;
            for (Candidate& candidate : links)
            {
                candidate.addsNothing = candidate.addsNothing || candidate.link == other;
            }
            dropTail(links);
        }
        if (onlyList != nullptr && candidatesOf(onlyList).empty())
        {
            return;
        }
    }
}

void cLink::ListOnCrossingPartners()
{
    for (cLink* partner : crossingLinks_)
    {
        partner->crossingLinks_.push_back(this);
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
