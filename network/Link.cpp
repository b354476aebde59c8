#include "network/Link.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "common/Bezier.h"
#include "common/ProgramLog.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "script/LayoutScript.h"
#include "script/ScriptObjects.h"
#include "terrain/SceneryItem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

int LinkSearchMethod = 3;

// The map's searches read links at random: each lies in one pair of cache
// lines.
static_assert(sizeof(cLink) <= 2 * alignof(cLink));

namespace
{

// The sample count along a chord: its length plus one, or none when the chord
// is no usable number.
std::optional<int> SampleCount(float chord)
{
    if (!(chord + 1.0 < 2147483648.0))
    {
        return std::nullopt;
    }
    return static_cast<int>(chord + 1.0f);
}

std::optional<std::uint16_t> CellIndex(float coordinate)
{
    const double cell = coordinate / 10.0;
    if (!(cell > -2147483648.0 && cell < 2147483648.0))
    {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(static_cast<int>(cell));
}

// Every walk along a link takes a few steps per segment; a link of a damaged
// file that reaches across the world must not take billions. Real links
// stay far below this (one segment per 4 m).
constexpr std::int32_t MostSegmentTerm = 10000;

// One truncated term of the segment count. A curve that could not be
// measured (a length or bend that is no number, or beyond any count) adds
// nothing, so the count stays a small positive number.
std::int32_t SegmentTerm(double value)
{
    if (!(value >= 0.0 && value < 1.0e9))
    {
        return 0;
    }
    return std::min(static_cast<std::int32_t>(value), MostSegmentTerm);
}

} // namespace

cLink::Curve cLink::Curve::Reversed() const
{
    Curve reversed;
    reversed.originX = originX + x[3];
    reversed.originY = originY + y[3];
    for (int i = 0; i < 4; ++i)
    {
        reversed.x[i] = x[3 - i] - x[3];
        reversed.y[i] = y[3 - i] - y[3];
        reversed.z[i] = z[3 - i];
    }
    return reversed;
}

cLink::cLink(LayoutView* view) : view_(view) {}

void cLink::TakePostSpacing(float spacing)
{
    if (std::isnan(spacing))
        spacing = 0.0f;
    postSpacing_ = spacing > 0.0f ? std::max(spacing, ClosestPostSpacing) : spacing;
}

void cLink::SetLimit(float limit)
{
    speedLimit_ = limit > 0.0f ? std::min(limit, MostSpeedLimit) : 0.0f;
}

void cLink::TakeCutWidth(float width)
{
    if (std::isnan(width))
        width = 0.0f;
    cutWidth_ = width > 0.0f ? std::clamp(width, NarrowestCutWidth, WidestHeldCutWidth) : width;
    widestCutWidth_ = std::max(widestCutWidth_, cutWidth_);
}

cLink::cLink(cTrackDoc* document, const TrackLayingSettings& settings, cNode* start, cNode* end)
    : laid_(true), startNode_(start), endNode_(end), trackTypeId_(settings.trackTypeId),
      speedLimit_(settings.speedLimit), smoke_(settings.smoke),
      view_(document != nullptr ? document->GetTrackView() : nullptr), lit_(settings.lit),
      dark_(settings.dark), ohle_(static_cast<std::uint8_t>(settings.ohle)), ohleTypeId_(settings.ohleTypeId),
      postSpacing_(20.0f)
{
    if (settings.postSpacing > 0.0f)
        TakePostSpacing(settings.postSpacing);
    TakeCutWidth(settings.cutWidth);
    cuttingFlags_ = static_cast<std::uint8_t>(settings.automaticCutting | settings.rockCutting << 1 |
                                              settings.formation << 2);
    start->AddConnection(this);
    end->AddConnection(this);
    CalcGeometry(document);
    FindCrossingLinks(document);
    start->Update();
    end->Update();
}

cLink::~cLink()
{
    TheScriptObjects().Forget(this);
    if (!BulkDeleteFlag)
    {
        Unhook();
    }
    if (view_ != nullptr)
    {
        view_->StopWorker();
        view_->ForgetLink(this);
    }
    DeleteScenery();
    startNode_ = nullptr;
    endNode_ = nullptr;
}

void cLink::Unhook()
{
    if (segmentCount_ < 0)
    {
        return;
    }
    if (view_ != nullptr)
    {
        view_->StopWorker();
    }
    RegisterInMap(startNode_ != nullptr ? startNode_->GetDocument() : nullptr, false);
    cNode* start = startNode_;
    cNode* end = endNode_;
    if (start != nullptr)
    {
        start->RemoveConnectionsTo(end);
    }
    if (end != nullptr)
    {
        end->RemoveConnectionsTo(start);
    }
    DeleteScenery();
    for (cLink* crossing : crossingLinks_)
    {
        std::erase(crossing->crossingLinks_, this);
    }
    crossingLinks_.clear();
    startNode_ = nullptr;
    endNode_ = nullptr;
    hasCurve_ = false;
    segmentCount_ = -1;
}

bool cLink::BuildCurve(Curve& curve) const
{
    if (startNode_ == nullptr || endNode_ == nullptr)
    {
        return false;
    }
    const float startArm = startNode_->GetControlArm(this);
    const float endArm = endNode_->GetControlArm(this);
    BuildPlan(curve, startArm, endArm);
    BuildHeights(curve.z, startArm, endArm);
    return true;
}

void cLink::BuildPlan(Curve& curve, float startArm, float endArm) const
{
    const cNode* start = startNode_;
    const cNode* end = endNode_;
    curve.originX = start->GetX();
    curve.originY = start->GetY();
    curve.x[0] = 0.0f;
    curve.y[0] = 0.0f;
    curve.x[1] = static_cast<float>(startArm * std::sin(start->GetHeading()));
    curve.y[1] = static_cast<float>(startArm * std::cos(start->GetHeading()));
    curve.x[3] = end->GetX() - curve.originX;
    curve.y[3] = end->GetY() - curve.originY;
    curve.x[2] = static_cast<float>(curve.x[3] + endArm * std::sin(end->GetHeading()));
    curve.y[2] = static_cast<float>(curve.y[3] + endArm * std::cos(end->GetHeading()));
}

float cLink::ArmHeight(const cNode& node, float arm)
{
    return static_cast<float>(node.GetZ() + arm * std::sin(node.GetGradientAngle()));
}

void cLink::BuildHeights(float (&z)[4], float startArm, float endArm) const
{
    z[0] = startNode_->GetZ();
    z[1] = ArmHeight(*startNode_, startArm);
    z[3] = endNode_->GetZ();
    z[2] = ArmHeight(*endNode_, endArm);
}

bool cLink::MappableArms(float startArm, float endArm)
{
    // A node reports arm 0 for a link it does not hold yet.
    return !(startArm > -1.0f && startArm < 1.0f) && !(endArm > -1.0f && endArm < 1.0f);
}

void cLink::CalcGeometry(cTrackDoc* document)
{
    Curve built;
    if (!BuildCurve(built))
    {
        return;
    }
    const bool mappable = MappableArms(startNode_->GetControlArm(this), endNode_->GetControlArm(this));
    // The length, bend and map cells follow from the curve alone: an
    // unchanged curve where it is already listed changes nothing.
    const bool listedAsWanted = mappable ? registered_ &&
                                               (document == nullptr || registeredDocument_ == document) &&
                                               registeredCurve_ == built
                                         : !registered_;
    if (hasCurve_ && built == curve_ && listedAsWanted)
    {
        return;
    }
    const bool reshaped = hasCurve_ && !(built == curve_);
    curve_ = built;
    hasCurve_ = true;
    if (reshaped && view_ != nullptr)
    {
        view_->RebuildLink(this);
    }
    MeasureCurve();
    RegisterInMap(document, mappable);
}

bool cLink::FollowNodeHeights(bool justJoined)
{
    float z[4];
    BuildHeights(z, startNode_->GetControlArm(this), endNode_->GetControlArm(this));
    // Compared as CalcGeometry compares curves, whose plan stays as it was:
    // a height that is no number differs from itself.
    const bool same =
        z[0] == curve_.z[0] && z[1] == curve_.z[1] && z[2] == curve_.z[2] && z[3] == curve_.z[3];
    if (same && !justJoined)
    {
        return false;
    }
    std::copy(std::begin(z), std::end(z), std::begin(curve_.z));
    return true;
}

bool cLink::FollowNodeHeightsAt(const cNode& node, float arm)
{
    // The heights at the other node are those it gave at its last join,
    // equal to what it gives now unless one is no number.
    const float there = ArmHeight(node, arm);
    const float held = &node == startNode_ ? curve_.z[1] : curve_.z[2];
    if (there == held && !std::isnan(curve_.z[0]) && !std::isnan(curve_.z[1]) && !std::isnan(curve_.z[2]) &&
        !std::isnan(curve_.z[3]))
    {
        return false;
    }
    // A changed curve takes every height as the nodes give it now.
    return FollowNodeHeights(true);
}

bool cLink::MeasurePlan(float startArm, float endArm)
{
    // The heights stand as the joins left them, which need not be the bits
    // the nodes give now (a zero may have changed its sign since).
    BuildPlan(curve_, startArm, endArm);
    hasCurve_ = true;
    MeasureCurve();
    return MappableArms(startArm, endArm);
}

void cLink::MeasureCurve()
{
    const Curve& curve = curve_;

    const float chord = PlanDistance(0.0f, 0.0f, curve.x[3], curve.y[3]);
    std::optional<int> samples = SampleCount(chord);
    if (!samples)
    {
        platform::CurrentHost().Beep();
        LogDiagnostic("Link calc error");
        samples = 1;
    }

    const int steps = *samples / 5;
    float length = 0.0f;
    if (steps == 0)
    {
        length = chord;
    }
    else
    {
        double t = 0.0;
        float previousX = 0.0f;
        float previousY = 0.0f;
        while (t < 1.0)
        {
            t += 1.0 / steps;
            float x = curve.x[3];
            float y = curve.y[3];
            if (t <= 1.0)
            {
                x = BezierPoint(t, curve.x[0], curve.x[1], curve.x[2], curve.x[3]);
                y = BezierPoint(t, curve.y[0], curve.y[1], curve.y[2], curve.y[3]);
            }
            length += PlanDistance(previousX, previousY, x, y);
            previousX = x;
            previousY = y;
        }
    }

    // The bend sums the turns at t = 0.4, 0.6 and 0.8 of a five-step walk.
    double bend = 0.0;
    double previousAngle = 0.0;
    float previousX = 0.0f;
    float previousY = 0.0f;
    // The walk's last step, into the end node, turns into nothing.
    for (double t = 0.2; t < 1.0; t += 0.2)
    {
        const float x = BezierPoint(t, curve.x[0], curve.x[1], curve.x[2], curve.x[3]);
        const float y = BezierPoint(t, curve.y[0], curve.y[1], curve.y[2], curve.y[3]);
        const double angle = Bearing(previousX, previousY, x, y);
        if (t > 0.3)
        {
            double turn = std::fabs(angle - previousAngle);
            if (turn > 3.141)
            {
                turn = 6.282 - turn;
            }
            bend += turn;
        }
        previousAngle = angle;
        previousX = x;
        previousY = y;
    }

    length_ = length;
    segmentCount_ = SegmentTerm(bend * 30.0) + SegmentTerm(length / 4.0) + 2;
}

void cLink::RegisterInMap(cTrackDoc* document, bool add)
{
    if (!add)
    {
        if (registered_)
        {
            RegisterCurve(registeredDocument_, registeredCurve_, false);
            registered_ = false;
            registeredDocument_ = nullptr;
        }
        return;
    }
    if (document == nullptr || !hasCurve_)
    {
        return;
    }
    if (registered_)
    {
        if (registeredDocument_ == document && registeredCurve_ == curve_)
        {
            return;
        }
        RegisterCurve(registeredDocument_, registeredCurve_, false);
    }
    RegisterCurve(document, curve_, true);
    registered_ = true;
    registeredCurve_ = curve_;
    registeredDocument_ = document;
}

void cLink::RegisterCurve(cTrackDoc* document, const Curve& curve, bool add)
{
    CVRNMap& map = document->GetMap();
    // Added, the link is listed nowhere yet (RegisterInMap takes it out of
    // its old lists first): only the lists this walk has joined can hold it.
    std::array<MapLinkList*, 8> joined{};
    std::size_t joinedCount = 0;
    const auto enter = [&](std::uint16_t cellX, std::uint16_t cellY)
    {
        if (!add || joinedCount == joined.size())
        {
            map.RegisterLink(this, cellX, cellY, add);
            return;
        }
        MapLinkList* list = map.LinkListFor(cellX, cellY);
        if (list == nullptr ||
            std::find(joined.begin(), joined.begin() + joinedCount, list) != joined.begin() + joinedCount)
        {
            return;
        }
        joined[joinedCount++] = list;
        list->Append(this, GetPlanBox());
    };
    const auto listOf = [](std::optional<std::uint16_t> cell) -> std::optional<int>
    {
        if (!cell)
            return std::nullopt;
        return *cell / CVRNMap::CellsPerLinkList;
    };
    // The curve lies within the box of its control points: when one link
    // list covers the whole box, every sample would find that list.
    const MapRect box = curve.PlanBox();
    constexpr float ListSide = CVRNMap::CellsPerLinkList * CVRNMap::CellSize;
    const std::optional<std::uint16_t> firstX = CellIndex(box.minX);
    const std::optional<std::uint16_t> firstY = CellIndex(box.minY);
    if (firstX && firstY && box.maxX - box.minX < ListSide && box.maxY - box.minY < ListSide &&
        listOf(firstX) == listOf(CellIndex(box.maxX)) && listOf(firstY) == listOf(CellIndex(box.maxY)))
    {
        enter(*firstX, *firstY);
        return;
    }
    const int samples = SampleCount(PlanDistance(0.0f, 0.0f, curve.x[3], curve.y[3])).value_or(1);
    // Samples lie about 1 m apart, so consecutive ones mostly lie where the
    // same link list covers them; the map needs each list once.
    std::optional<std::uint16_t> previousX;
    std::optional<std::uint16_t> previousY;
    double t = 0.0;
    while (t < 1.0)
    {
        t += 1.0 / samples;
        float x = curve.originX + curve.x[3];
        float y = curve.originY + curve.y[3];
        if (t <= 1.0)
        {
            curve.At(t, x, y);
        }
        const std::optional<std::uint16_t> cellX = CellIndex(x);
        const std::optional<std::uint16_t> cellY = CellIndex(y);
        if (!cellX || !cellY || (listOf(cellX) == listOf(previousX) && listOf(cellY) == listOf(previousY)))
        {
            continue;
        }
        enter(*cellX, *cellY);
        previousX = cellX;
        previousY = cellY;
    }
}

MapRect cLink::GetPlanBox() const
{
    constexpr float Everywhere = std::numeric_limits<float>::infinity();
    if (!hasCurve_)
    {
        return {-Everywhere, Everywhere, -Everywhere, Everywhere};
    }
    return curve_.PlanBox();
}

MapRect cLink::Curve::PlanBox() const
{
    // Queries measure from the first node in float; two steps of float
    // rounding at the far edge of the plane cover the difference.
    constexpr float Rounding = 0.125f;
    const auto [minX, maxX] = std::minmax({x[0], x[1], x[2], x[3]});
    const auto [minY, maxY] = std::minmax({y[0], y[1], y[2], y[3]});
    return {originX + minX - Rounding, originX + maxX + Rounding, originY + minY - Rounding,
            originY + maxY + Rounding};
}

void cLink::SwapEnds()
{
    std::swap(startNode_, endNode_);
    if (hasCurve_)
    {
        curve_ = curve_.Reversed();
    }
    // The drawing is placed from the start node: left as it was, it would
    // lie from the other end, off the track.
    if (view_ != nullptr)
    {
        view_->RebuildLink(this);
    }
}

cNode* cLink::OtherNode(const cNode* node) const
{
    if (node == startNode_)
    {
        return endNode_;
    }
    if (node == endNode_)
    {
        return startNode_;
    }
    return nullptr;
}

cNode* cLink::CommonNode(const cLink* other) const
{
    if (startNode_ != nullptr && (startNode_ == other->startNode_ || startNode_ == other->endNode_))
    {
        return startNode_;
    }
    if (endNode_ != nullptr && (endNode_ == other->startNode_ || endNode_ == other->endNode_))
    {
        return endNode_;
    }
    return nullptr;
}

void cLink::GetSettings(TrackLayingSettings& settings) const
{
    settings.trackTypeId = trackTypeId_;
    settings.ohle = ohle_;
    settings.ohleTypeId = ohleTypeId_;
    settings.postSpacing = postSpacing_;
    settings.cutWidth = cutWidth_;
    settings.speedLimit = speedLimit_;
    settings.automaticCutting = (cuttingFlags_ & AutomaticCutting) != 0 ? 1 : 0;
    settings.rockCutting = (cuttingFlags_ & RockCutting) != 0 ? 1 : 0;
    settings.formation = (cuttingFlags_ & Formation) != 0 ? 1 : 0;
    settings.smoke = smoke_;
    settings.dark = dark_;
    settings.lit = lit_;
}

void cLink::DropCachedTypes()
{
    if (LinkRenderState* drawn = FindRenderState())
    {
        drawn->trackType = nullptr;
        drawn->trackTypeMissing = false;
        drawn->ohleType = nullptr;
    }
}

void cLink::ApplyOptions(const TrackLayingSettings& settings, const ApplyFlags* applyFlags)
{
    const ApplyFlags all;
    const ApplyFlags& apply = applyFlags != nullptr ? *applyFlags : all;
    if (apply.trackType)
    {
        trackTypeId_ = settings.trackTypeId;
    }
    if (apply.ohle)
    {
        ohle_ = static_cast<std::uint8_t>(settings.ohle);
    }
    if (apply.ohleType)
    {
        ohleTypeId_ = settings.ohleTypeId;
    }
    if (apply.postSpacing)
    {
        TakePostSpacing(settings.postSpacing);
    }
    if (apply.cutWidth)
    {
        TakeCutWidth(settings.cutWidth);
    }
    if (apply.smoke)
    {
        smoke_ = settings.smoke;
    }
    if (apply.dark)
    {
        dark_ = settings.dark;
    }
    if (apply.lit)
    {
        lit_ = settings.lit;
    }
    if (apply.speedLimit)
    {
        speedLimit_ = settings.speedLimit;
    }
    if (apply.cutting)
    {
        cuttingFlags_ = static_cast<std::uint8_t>(settings.automaticCutting);
    }
    DropCachedTypes();
    // What the view made of the link shows the old track type, wires and
    // cutting.
    if (view_ != nullptr)
    {
        view_->RebuildLink(this);
    }
}

void cLink::CopyFrom(const cLink& other)
{
    if (&other == this)
    {
        return;
    }
    TakeCutWidth(other.cutWidth_);
    postSpacing_ = other.postSpacing_;
    ohleTypeId_ = other.ohleTypeId_;
    trackTypeId_ = other.trackTypeId_;
    DropCachedTypes();
    cuttingFlags_ = other.cuttingFlags_;
    dark_ = other.dark_;
    smoke_ = other.smoke_;
    lit_ = other.lit_;
    ohle_ = other.ohle_;
    speedLimit_ = other.speedLimit_;
    if (other.extras_ != nullptr || extras_ != nullptr)
    {
        Extras& extras = MakeExtras();
        extras.reservationX = other.ReservationX();
        extras.reservationY = other.ReservationY();
    }
    for (cSceneryItem* item = other.GetFirstScenery(); item != nullptr; item = item->GetNext())
    {
        AttachScenery(new cSceneryItem(*item));
    }
}

bool cLink::SameSettingsAndEnds(const cLink& other) const
{
    if (startNode_ == nullptr || endNode_ == nullptr || other.startNode_ == nullptr ||
        other.endNode_ == nullptr)
    {
        return false;
    }
    return trackTypeId_ == other.trackTypeId_ && cuttingFlags_ == other.cuttingFlags_ &&
           speedLimit_ == other.speedLimit_ && smoke_ == other.smoke_ && lit_ == other.lit_ &&
           dark_ == other.dark_ && ohle_ == other.ohle_ && ohleTypeId_ == other.ohleTypeId_ &&
           postSpacing_ == other.postSpacing_ && cutWidth_ == other.cutWidth_ &&
           startNode_->GetX() == other.startNode_->GetX() && startNode_->GetY() == other.startNode_->GetY() &&
           endNode_->GetX() == other.endNode_->GetX() && endNode_->GetY() == other.endNode_->GetY();
}

float cLink::SpeedLimitMetresPerSecond() const
{
    return speedLimit_ * 0.44704f;
}

int cLink::IsRackTrack() const
{
    const cTrackType* type = TrackTypeList.FindById(trackTypeId_);
    return type != nullptr ? type->rackOrCable : 0;
}

std::string cLink::GetOhleTypeName() const
{
    return OhleTypeList.GetNameById(ohleTypeId_);
}

void cLink::SetOhleType(const std::string& name)
{
    ohleTypeId_ = OhleTypeList.GetIdByName(name);
}

void cLink::AttachScenery(cSceneryItem* item)
{
    cSceneryItem*& first = MakeExtras().scenery;
    if (first == nullptr)
    {
        first = item;
    }
    else
    {
        first->LinkAfter(item);
    }
}

void cLink::RemoveScenery(cTrackDoc& document, const std::string& typeName)
{
    cSceneryItem* const first = GetFirstScenery();
    if (first == nullptr)
    {
        return;
    }
    if (first->GetTypeName(document) == typeName)
    {
        extras_->scenery = first->GetNext();
        first->SetNext(nullptr);
        delete first;
        return;
    }
    for (cSceneryItem* previous = first; previous->GetNext() != nullptr; previous = previous->GetNext())
    {
        cSceneryItem* item = previous->GetNext();
        if (item->GetTypeName(document) == typeName)
        {
            previous->SetNext(item->GetNext());
            item->SetNext(nullptr);
            delete item;
            return;
        }
    }
}

void cLink::DeleteScenery()
{
    if (extras_ != nullptr)
    {
        delete extras_->scenery;
        extras_->scenery = nullptr;
    }
}

cNode* cLink::InsertNode(cTrackDoc* document, float x, float y, bool fromNode)
{
    constexpr float Reach = 1.0f;
    float along = 0.0f;
    float length = 0.0f;
    // A point within reach of the start node measures 0 along the link: a
    // node there would stand on the start node and leave a link of no length.
    // So would one on the end node, where the view's snapping puts a click
    // near it.
    if (document == nullptr || !NearestPoint(x, y, along, length, nullptr, Reach) || !(along > 0.0f) ||
        PlanDistance(x, y, endNode_->GetX(), endNode_->GetY()) < Reach)
    {
        platform::CurrentHost().Beep();
        return nullptr;
    }

    // Without any node on the map to copy from, the new node keeps the
    // heading and wire height of a new node.
    float z = 0.0f;
    double heading = cNode::UnsetHeading;
    float wireHeight = 4.5f;
    if (fromNode)
    {
        float best = 9999999.0f;
        cNode* nearest = nullptr;
        document->GetMap().FindNearestNodeInTree(x, y, best, nearest);
        if (nearest != nullptr)
        {
            z = nearest->GetZ();
            heading = nearest->GetHeading();
            wireHeight = nearest->GetWireHeight();
        }
    }
    else
    {
        PositionAtDistance(startNode_, along, x, y, z, nullptr, &heading, &wireHeight);
    }

    cCell* cell = document->GetCell(x, y, true);
    if (cell == nullptr)
    {
        platform::CurrentHost().Beep();
        return nullptr;
    }
    auto* node = new cNode(document, x, y);
    node->SetHeight(z);
    cell->AddNode(node);
    node->SetWireHeight(wireHeight);
    node->SetHeading(heading);

    cNode* oldStart = startNode_;
    cNode* oldEnd = endNode_;
    auto* second = new cLink(view_);
    second->CopyFrom(*this);
    second->startNode_ = node;
    second->endNode_ = oldEnd;
    oldEnd->ReplaceLink(this, second);
    endNode_ = node;
    node->AddConnection(this);
    node->AddConnection(second);
    node->Update();
    oldStart->Update();
    oldEnd->Update();

    const float firstLength = length_;
    const float secondLength = second->length_;
    const float startDistance = oldStart->GetDistanceFromZero();
    const float endDistance = oldEnd->GetDistanceFromZero();
    node->SetDistanceFromZero(startDistance +
                              firstLength * (endDistance - startDistance) / (firstLength + secondLength));
    return node;
}

void cLink::RemoveOccupant(CTrain* train)
{
    if (extras_ != nullptr)
    {
        std::erase(extras_->occupants, train);
    }
}

void cLink::ClearOccupancy()
{
    if (extras_ != nullptr)
    {
        extras_->occupants.clear();
    }
    ClearReservation();
}

void cLink::ClearReservation()
{
    if (extras_ != nullptr)
    {
        extras_->reservationX = 0.0f;
        extras_->reservationY = 0.0f;
    }
}

void cLink::Reserve(float x, float y, std::int32_t kind)
{
    Extras& extras = MakeExtras();
    extras.reservationX = x;
    extras.reservationY = y;
    extras.reservationKind = kind;
    // Drawn points show the route being set from now on.
    if (renderState_ != nullptr && renderState_->junctionObject != nullptr)
        UpdateRouteSetState();
}

void cLink::RunGlobalPass(cTrackDoc& document, LayoutScript* script, bool remapSceneryTypes)
{
    if (script)
        script->OnGlobalLink(this);
    cSceneryItem* scenery = GetFirstScenery();
    if (remapSceneryTypes && scenery)
        scenery->RemapTypes(document);
}
