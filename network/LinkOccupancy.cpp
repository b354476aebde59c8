#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/CurvePiece.h"
#include "network/CurveStretches.h"
#include "network/Link.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

// Vehicles standing on links and the routes signals hold over them. A link
// and the links crossing it at the same height count as one piece of track
// for most questions, so that a train or a route on one track of a crossing
// blocks the other.

namespace
{

// Calls visit(x, y) at a point of each link list's square that the piece of
// a curve may pass through, from (originX, originY); a square may come more
// than once. A piece is halved until it spans a few squares.
template <typename Visit>
void ForEachListSquare(const CurvePiece& piece, double originX, double originY, int halvings, Visit&& visit)
{
    constexpr double Side = double{CVRNMap::CellsPerLinkList} * CVRNMap::CellSize;
    constexpr double LastSquare = 65535.0 / CVRNMap::CellsPerLinkList;
    // Samples are taken in float and turned into cells by a division in
    // float: a metre covers both.
    constexpr double Margin = 1.0;
    constexpr int DeepestHalving = 24;
    const auto [lowX, highX] = std::minmax({piece.x[0], piece.x[1], piece.x[2], piece.x[3]});
    const auto [lowY, highY] = std::minmax({piece.y[0], piece.y[1], piece.y[2], piece.y[3]});
    const double firstX = std::max(std::floor((originX + lowX - Margin) / Side), 0.0);
    const double lastX = std::min(std::floor((originX + highX + Margin) / Side), LastSquare);
    const double firstY = std::max(std::floor((originY + lowY - Margin) / Side), 0.0);
    const double lastY = std::min(std::floor((originY + highY + Margin) / Side), LastSquare);
    // Off the plane, or no number: no sample finds a list there.
    if (!(firstX <= lastX && firstY <= lastY))
    {
        return;
    }
    if ((lastX - firstX + 1.0) * (lastY - firstY + 1.0) > 4.0 && halvings < DeepestHalving)
    {
        CurvePiece one;
        CurvePiece two;
        piece.Halve(one, two);
        ForEachListSquare(one, originX, originY, halvings + 1, visit);
        ForEachListSquare(two, originX, originY, halvings + 1, visit);
        return;
    }
    for (double x = firstX; x <= lastX; ++x)
    {
        for (double y = firstY; y <= lastY; ++y)
        {
            visit(static_cast<float>((x + 0.5) * Side), static_cast<float>((y + 0.5) * Side));
        }
    }
}

} // namespace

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
    // The route is used up behind the train that entered or left it; a
    // train entered again where it already stood uses up nothing.
    if (add != listed)
    {
        ClearReservation();
    }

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
    // The curves are computed in float: what they stray from the exact
    // curve is far below this.
    constexpr double Rounding = 0.01;
    // A curve lies within its bulge of its chord, so a sample farther than
    // `away` from the chord is beyond the cut width of the curve. The whole
    // curve's chord rules out most samples at once, its quarters' chords,
    // which keep closer, most of the rest.
    struct Chord
    {
        double startX;
        double startY;
        double toX;
        double toY;
        double inverseLengthSquared;
        double bulge;
        double away;
        double awaySquared;

        // The chord of a piece of the curve, measured from its first node.
        static Chord Of(const Curve& curve, const CurvePiece& piece, float cutWidth)
        {
            const double toX = piece.x[3] - piece.x[0];
            const double toY = piece.y[3] - piece.y[0];
            const double bulge = piece.Bulge();
            const double away = bulge + cutWidth + Rounding;
            return {curve.originX + piece.x[0],
                    curve.originY + piece.y[0],
                    toX,
                    toY,
                    InverseLengthSquared(toX, toY),
                    bulge,
                    away,
                    away * away};
        }

        // NaN for a chord that is no number, which then rules nothing out.
        double SquaredFrom(float x, float y) const
        {
            return SquaredFromSegment(x - startX, y - startY, toX, toY, inverseLengthSquared);
        }

        bool MayBeNear(float x, float y) const { return !(SquaredFrom(x, y) > awaySquared); }

        // How far (x, y) lies at least from where the curve comes within the
        // cut width.
        double Clearance(float x, float y) const
        {
            const double fromChordSquared = SquaredFrom(x, y);
            const double outside = fromChordSquared > awaySquared ? std::sqrt(fromChordSquared) - away : 0.0;
            return std::isfinite(outside) ? outside : 0.0;
        }
    };
    struct Candidate
    {
        cLink* link;
        // The link's own box grown by its cut width: no sample outside it
        // lies within the cut width of its curve.
        MapRect reach;
        float cutWidth;
        // The largest coordinate of the curve from its first node.
        double extent;
        Chord whole;
        // It shares a node with this link or crosses it already.
        bool addsNothing;
        // Where along the link searched a sample may come within this
        // candidate's cut width, when that link is sampled in stretches;
        // anywhere without.
        StretchWalk* within = nullptr;
        // Measured the first time a sample comes within the whole chord's
        // reach: most candidates are ruled out by it alone.
        mutable bool quartered = false;
        mutable std::array<Chord, 4> quarters{};

        const std::array<Chord, 4>& Quarters() const
        {
            if (quartered)
            {
                return quarters;
            }
            quartered = true;
            if (!link->hasCurve_)
            {
                quarters.fill(whole);
                return quarters;
            }
            const Curve& curve = link->curve_;
            CurvePiece halves[2];
            CurvePiece pieces[4];
            CurvePiece::Of(curve.x, curve.y, curve.z).Halve(halves[0], halves[1]);
            halves[0].Halve(pieces[0], pieces[1]);
            halves[1].Halve(pieces[2], pieces[3]);
            for (int i = 0; i < 4; ++i)
            {
                quarters[i] = Chord::Of(curve, pieces[i], cutWidth);
            }
            return quarters;
        }

        // Whether the curve may lie within the cut width of (x, y), the
        // sample at `at`.
        bool MayBeNear(float x, float y, double at) const
        {
            return (within == nullptr || within->Holds(at)) && reach.Contains(x, y) &&
                   whole.MayBeNear(x, y) &&
                   std::ranges::any_of(Quarters(),
                                       [x, y](const Chord& quarter) { return quarter.MayBeNear(x, y); });
        }

        // Whether a walk along the curve may come within `tolerance` of
        // (x, y). The walk measures from the first node in float, a few
        // parts in ten million of the numbers involved: the margin is far
        // above that.
        bool MayComeWithin(float x, float y, float tolerance) const
        {
            const double fromStart = std::max(std::fabs(x - whole.startX), std::fabs(y - whole.startY));
            const double margin = Rounding + (extent + fromStart) * 1.0e-5;
            return std::ranges::any_of(Quarters(),
                                       [&](const Chord& quarter)
                                       {
                                           const double within = quarter.bulge + tolerance + margin;
                                           return !(quarter.SquaredFrom(x, y) >= within * within);
                                       });
        }

        // How far (x, y) lies at least from every place where the curve lies
        // within the cut width; the rounding of the roots is far below the
        // margin of the pass.
        double Clearance(float x, float y) const
        {
            const double outsideX =
                std::max({static_cast<double>(reach.minX) - x, x - static_cast<double>(reach.maxX), 0.0});
            const double outsideY =
                std::max({static_cast<double>(reach.minY) - y, y - static_cast<double>(reach.maxY), 0.0});
            const double clearance =
                std::max(std::sqrt(outsideX * outsideX + outsideY * outsideY), whole.Clearance(x, y));
            if (clearance > 0.0)
            {
                return clearance;
            }
            double nearest = std::numeric_limits<double>::infinity();
            for (const Chord& quarter : Quarters())
            {
                nearest = std::min(nearest, quarter.Clearance(x, y));
            }
            return nearest;
        }
    };
    auto addsNothing = [this](const cLink* link)
    {
        return CommonNode(link) != nullptr ||
               std::find(crossingLinks_.begin(), crossingLinks_.end(), link) != crossingLinks_.end();
    };
    auto candidateOf = [&](cLink* link, const MapRect& reachBox, float reach)
    {
        constexpr double Anywhere = std::numeric_limits<double>::quiet_NaN();
        const Curve& curve = link->curve_;
        const Chord whole = link->hasCurve_
                                ? Chord::Of(curve, CurvePiece::Of(curve.x, curve.y, curve.z), reach)
                                : Chord{0.0, 0.0, 0.0, 0.0, 0.0, Anywhere, Anywhere, Anywhere};
        double extent = 0.0;
        for (int i = 0; i < 4; ++i)
        {
            extent = std::max({extent, std::fabs(static_cast<double>(curve.x[i])),
                               std::fabs(static_cast<double>(curve.y[i]))});
        }
        return Candidate{link, reachBox, reach, extent, whole, addsNothing(link)};
    };
    struct ListCandidates
    {
        const MapLinkList* list;
        std::vector<Candidate> links;
    };
    // Kept from call to call: loading a layout asks this of every link.
    thread_local std::vector<ListCandidates> candidatesByList;
    std::size_t listsKnown = 0;
    auto dropTail = [&](std::vector<Candidate>& links)
    {
        while (!links.empty() && links.back().addsNothing)
        {
            links.pop_back();
        }
    };
    const MapRect box = GetPlanBox();
    auto candidatesOf = [&](const MapLinkList* list) -> std::vector<Candidate>&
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
                                     added.links.push_back(candidateOf(link, own, reach));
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

    // A link through several lists is sampled only along the stretches
    // where a candidate that would add a crossing may come within its cut
    // width: every other sample adds nothing, however near the candidates'
    // boxes and chords lie, and a long link among many would otherwise ask
    // every one of them all along its length.
    std::vector<CurveStretch> stretches;
    std::unordered_map<const cLink*, StretchWalk> nearness;
    if (onlyList == nullptr)
    {
        // Curves are sampled and searched in float, from their first
        // nodes: the reach takes in what that strays.
        const double margin =
            Rounding + 1.0e-5 * (std::fabs(curve_.originX) + std::fabs(curve_.originY) + 2.0 * length_);
        constexpr double Finest = 4.0;
        const CurvePiece ours = CurvePiece::Of(curve_.x, curve_.y, curve_.z);
        std::vector<const MapLinkList*> lists;
        ForEachListSquare(
            ours, curve_.originX, curve_.originY, 0,
            [&](float x, float y)
            {
                const MapLinkList* list = map.GetListedLinks(x, y);
                if (list == nullptr || std::find(lists.begin(), lists.end(), list) != lists.end())
                {
                    return;
                }
                lists.push_back(list);
                for (Candidate& candidate : candidatesOf(list))
                {
                    const cLink* link = candidate.link;
                    if (candidate.addsNothing || !link->hasCurve_)
                    {
                        continue;
                    }
                    if (const auto known = nearness.find(link); known != nearness.end())
                    {
                        candidate.within = &known->second;
                        continue;
                    }
                    CurvePiece theirs = CurvePiece::Of(link->curve_.x, link->curve_.y, link->curve_.z);
                    const double offsetX = double{link->curve_.originX} - curve_.originX;
                    const double offsetY = double{link->curve_.originY} - curve_.originY;
                    for (int i = 0; i < 4; ++i)
                    {
                        theirs.x[i] += offsetX;
                        theirs.y[i] += offsetY;
                    }
                    std::vector<CurveStretch> found;
                    AddStretchesNear(ours, theirs, candidate.cutWidth + margin + link->length_ * 1.0e-5,
                                     Finest, found);
                    stretches.insert(stretches.end(), found.begin(), found.end());
                    candidate.within = &nearness.emplace(link, StretchWalk(std::move(found))).first->second;
                }
            });
    }
    StretchWalk sampled(std::move(stretches));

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
        if (onlyList == nullptr && !sampled.Holds(at))
        {
            if (sampled.IsPast(at))
            {
                return;
            }
            continue;
        }
        float x = 0.0f;
        float y = 0.0f;
        curve_.At(at, x, y);

        const MapLinkList* list = onlyList != nullptr ? onlyList : map.GetListedLinks(x, y);
        if (list == nullptr)
        {
            continue;
        }
        const std::vector<Candidate>& candidates = candidatesOf(list);
        // How far the sample lies from the nearest place where a candidate
        // that would add a crossing can be met.
        double clearance = std::numeric_limits<double>::infinity();
        bool decides = false;
        for (const Candidate& candidate : candidates)
        {
            if (candidate.addsNothing)
            {
                continue;
            }
            if (candidate.MayBeNear(x, y, at))
            {
                decides = true;
                break;
            }
            if (canPass)
            {
                clearance = std::min(clearance, candidate.Clearance(x, y));
            }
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
        // The walk below looks for the height within this of the sample.
        constexpr float WalkTolerance = 2.0f;
        // Whichever candidate the search finds near, no crossing is added
        // here unless the walk may come that near it.
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const Candidate& candidate)
                         {
                             return !candidate.addsNothing && candidate.MayBeNear(x, y, at) &&
                                    candidate.MayComeWithin(x, y, WalkTolerance);
                         }))
        {
            continue;
        }
        LinkSearchResult found;
        float foundDistance = 0.0f;
        auto isNear = [&](const Candidate& candidate)
        {
            if (!candidate.MayBeNear(x, y, at))
            {
                return false;
            }
            const cLink* link = candidate.link;
            foundDistance = link->SearchDistance(x, y, &found, false);
            return foundDistance > -0.5f && foundDistance <= link->GetCutWidth();
        };
        // The first candidate near the sample is the one asked; one that
        // adds nothing ends the question. The candidates that would add are
        // asked first, as most samples near one of those are near no other.
        const auto near =
            std::find_if(candidates.begin(), candidates.end(),
                         [&](const Candidate& candidate)
                         { return !candidate.addsNothing && isNear(candidate); });
        const float nearDistance = foundDistance;
        const float nearHeight = found.z;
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
        // Where the search met the curve within the walk's tolerance at
        // about this height, the walk is due; elsewhere the quarters'
        // chords, then the curve halved further, tell most samples from
        // which it would find none, or none at this height.
        const bool walkDue = nearDistance < WalkTolerance - 0.1f && std::fabs(nearHeight - z) < 0.9f;
        if (!walkDue && (!near->MayComeWithin(x, y, WalkTolerance) ||
                         !other->MayFindHeightNear(x, y, WalkTolerance, z - 1.0, z + 1.0)))
        {
            continue;
        }
        if (!other->HeightNear(x, y, WalkTolerance, height) || !(std::fabs(height - z) < 1.0f))
        {
            continue;
        }
        if (read == nullptr)
        {
            crossingLinks_.push_back(other);
            other->crossingLinks_.push_back(this);
        }
        else if (!read->IsStoredWithoutCrossings(*other))
        {
            crossingLinks_.push_back(other);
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
        // A node moved during the read (a link whose curve could not be
        // measured) has had its links searched both ways already.
        std::vector<cLink*>& listed = partner->crossingLinks_;
        if (std::find(listed.begin(), listed.end(), this) == listed.end())
        {
            listed.push_back(this);
        }
    }
}

bool cLink::KeepCrossingsFoundAmong(cTrackDoc* document, const LinksRead* read, const std::vector<cLink*>& sought)
{
    const auto listed = static_cast<std::ptrdiff_t>(crossingLinks_.size());
    FindCrossingLinks(document, read);
    const auto notSought = [&sought](const cLink* link)
    { return std::find(sought.begin(), sought.end(), link) == sought.end(); };
    crossingLinks_.erase(std::remove_if(crossingLinks_.begin() + listed, crossingLinks_.end(), notSought),
                         crossingLinks_.end());
    return static_cast<std::ptrdiff_t>(crossingLinks_.size()) > listed;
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
