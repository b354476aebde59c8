#pragma once

#include "common/Bezier.h"
#include "network/LinkRenderState.h"
#include "network/NetworkPool.h"
#include "network/TrackLayingSettings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace platform
{
class Archive;
}

struct MapRect;
class NodePositionIndex;
class LinksRead;
class cTrackDoc;
class LayoutScript;
class cNode;
class cSceneryItem;
class wxWindow;
class CuttingTerrain;
class CTrain;
class LayoutView;

// How cNode::LinkNearPoint tests a link: 2 uses DistanceToPoint, 1 and 3 use
// NearestPoint. Timing commands switch it.
extern int LinkSearchMethod;

// A point of a link's curve found by the search queries, with its parameter.
struct LinkSearchResult
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float t = 0.0f;
};

// One piece of track between two nodes. Its centre line is a cubic Bezier
// curve from the start node to the end node whose inner control points lie on
// the nodes' headings, at the control arm each node keeps for the link.
// Links belong to the document; nodes only refer to them.
class alignas(128) cLink : public PooledInNetwork<cLink>
{
public:
    // Cutting flag bits.
    static constexpr std::uint8_t AutomaticCutting = 1;
    static constexpr std::uint8_t RockCutting = 2;
    static constexpr std::uint8_t Formation = 4;

    // An empty link, filled by loading or by CopyFrom.
    explicit cLink(LayoutView* view);
    // Lays a link from `start` to `end` with the given settings: both nodes
    // take it into a slot, its curve is measured and it enters the map.
    cLink(cTrackDoc* document, const TrackLayingSettings& settings, cNode* start, cNode* end);
    // Unhooks the link first unless the whole layout is being cleared.
    virtual ~cLink();
    cLink(const cLink&) = delete;
    cLink& operator=(const cLink&) = delete;

    // Takes the link out of the map and out of both nodes and forgets them.
    // A second call does nothing.
    void Unhook();
    bool IsUnhooked() const { return segmentCount_ < 0; }

    // Measures length, bend and segment count and registers the link in the
    // map cells its curve passes once both nodes hold it.
    void CalcGeometry(cTrackDoc* document);
    // Adding lists the link along its current curve (and leaves the cells of
    // an earlier curve); removing takes it out of every cell it was listed in.
    void RegisterInMap(cTrackDoc* document, bool add);
    // CalcGeometry in parts, for a layout read that measures each curve once
    // rather than at every join (LinksRead). The heights of the curve follow
    // the nodes as links join them: FollowNodeHeights takes
    // the heights the nodes give now and answers whether CalcGeometry would
    // have found the curve changed (always, for the link that has just
    // joined); FollowNodeHeightsAt does so where only `node`, holding the
    // link with `arm`, has changed. MeasurePlan builds the plan from the
    // nodes' positions and headings and the arms given, which stand once
    // the link has joined, measures the curve and answers whether it is to
    // be listed in the map (RegisterInMap); it reads nothing the joins
    // change and writes nothing of the link they read, so that it may run
    // on another thread while the joins go on.
    bool FollowNodeHeights(bool justJoined);
    bool FollowNodeHeightsAt(const cNode& node, float arm);
    bool MeasurePlan(float startArm, float endArm);
    // What measuring the curve reads of the link, and what listing it
    // writes, asked for some links ahead.
    void PrefetchCurve() const
    {
        __builtin_prefetch(&curve_);
        __builtin_prefetch(&startNode_);
    }
    void PrefetchListing() const
    {
        __builtin_prefetch(&curve_);
        __builtin_prefetch(&registered_, 1);
        __builtin_prefetch(&registeredDocument_, 1);
    }
    bool IsRegisteredInMap() const { return registered_; }
    // The curve is a number throughout and listed in the document's map as
    // it is: CalcGeometry would change nothing while the nodes stay as they
    // were when it was computed.
    bool IsGeometrySettled(const cTrackDoc* document) const
    {
        return hasCurve_ && curve_ == curve_ && registered_ && registeredDocument_ == document &&
               registeredCurve_ == curve_;
    }
    // The plan box of the curve's control points, which holds the whole
    // curve, grown by the rounding of layout coordinates; the whole plane
    // while the link has no curve.
    MapRect GetPlanBox() const;
    void SwapEnds();
    cNode* OtherNode(const cNode* node) const;
    cNode* CommonNode(const cLink* other) const;
    bool StartsAt(const cNode* node) const { return startNode_ == node; }

    void GetSettings(TrackLayingSettings& settings) const;
    // Which settings ApplyOptions copies.
    struct ApplyFlags
    {
        bool trackType = true;
        bool ohle = true;
        bool ohleType = true;
        bool postSpacing = true;
        bool cutWidth = true;
        bool smoke = true;
        bool dark = true;
        bool lit = true;
        bool speedLimit = true;
        bool cutting = true;
    };
    void ApplyOptions(const TrackLayingSettings& settings, const ApplyFlags* applyFlags = nullptr);
    // The settings, reservation position and a copy of the scenery of `other`.
    virtual void CopyFrom(const cLink& other);
    bool SameSettingsAndEnds(const cLink& other) const;
    float SpeedLimitMetresPerSecond() const;
    // The name of the link's type in the overhead line type list; empty when
    // the list has no such type.
    std::string GetOhleTypeName() const;
    // The id of the type of that name; 0, which the list reads as its
    // default type, when no type has it.
    void SetOhleType(const std::string& name);

    // The link owns its scenery; a new item goes in right after the first.
    void AttachScenery(cSceneryItem* item);
    // Frees the first item of that type name, if any.
    void RemoveScenery(cTrackDoc& document, const std::string& typeName);
    cSceneryItem* GetFirstScenery() const { return extras_ != nullptr ? extras_->scenery : nullptr; }

    // Splits the link at the curve point nearest (x, y); the second half runs
    // from the new node to the old end node. None when (x, y) is not on the
    // curve or no cell can be had there.
    cNode* InsertNode(cTrackDoc* document, float x, float y, bool fromNode);

    // Occupancy as far as the nodes' walks need it.
    void RemoveOccupant(CTrain* train);
    void ClearOccupancy();
    void ClearReservation();
    void Reserve(float x, float y, std::int32_t kind);
    const std::vector<cLink*>& GetCrossingLinks() const { return crossingLinks_; }
    // A link that never held a vehicle answers an empty list it shares
    // with every such link.
    const std::vector<CTrain*>& GetOccupants() const
    {
        return extras_ != nullptr ? extras_->occupants : NoOccupants;
    }
    // The link's own list, made on first use, for stock placed directly:
    // it is listed without SetOccupant's effects on reservation and points.
    std::vector<CTrain*>& GetOccupantList() { return MakeExtras().occupants; }
    // Adds or removes the vehicle, using up the reservation when the list
    // changes.
    // When the last vehicle leaves, end nodes with a reset pending and
    // nothing else on them return their points to normal. Answers whether
    // the link still holds vehicles; 0 when it lacks a node.
    int SetOccupant(CTrain* train, bool add);
    // Unless own-only, a vehicle on a crossing link comes first.
    CTrain* FirstOccupant(bool ownOnly) const;
    bool IsReservedBy(float x, float y) const { return ReservationX() == x && ReservationY() == y; }
    // Unless own-only, a reserved crossing link counts too.
    bool IsReserved(bool ownOnly) const;
    // The signal position holding the link (unless own-only, that of a
    // reserved crossing link first); (0, 0) when free.
    void GetReservation(float& x, float& y, bool ownOnly) const;
    // The kind outlives ClearReservation; it only means something while the
    // link is reserved. Unless own-only, any crossing link's non-zero kind
    // answers 1.
    std::int32_t GetReservationKind(bool ownOnly) const;
    // A crossing link is reserved by a signal other than the one at (x, y).
    bool HasForeignCrossingReservation(float x, float y, bool ownOnly) const;
    // Pairs this link, both ways, with the links whose curves cross it at
    // the same height and that share no node with it. While a layout is
    // read, `read` narrows the links looked at to those read before this one,
    // and the link lists the partners it finds on its own side only: the
    // searches of many links may then run at once, each writing to its own
    // link, and ListOnCrossingPartners pairs the other way after.
    void FindCrossingLinks(cTrackDoc* document, const LinksRead* read = nullptr);
    // Adds the link to the crossing list of each link it lists as crossing.
    void ListOnCrossingPartners();
    // Searches as FindCrossingLinks does while a layout is read, and keeps
    // of what it finds only links among `sought`: true when it found one.
    bool KeepCrossingsFoundAmong(cTrackDoc* document, const LinksRead* read, const std::vector<cLink*>& sought);
    // Stored with crossing links however few it has: see keepsStoredCrossings_.
    void KeepStoredCrossings() { keepsStoredCrossings_ = true; }
    // The link's share of an operation over an area: the script's link event,
    // and the merged types of its scenery re-bound when asked.
    void RunGlobalPass(cTrackDoc& document, LayoutScript* script, bool remapSceneryTypes);

    // Curve queries; all in plan unless a height is asked for.
    //
    // The distance when (x, y) lies within 1.0 of the curve; -10 when not
    // (`bestDistance` then holds the closest distance met); -1 when the link
    // cannot answer or the point is far outside its box.
    float DistanceToPoint(float x, float y, float* bestDistance = nullptr) const;
    // As DistanceToPoint with the cut width as tolerance; fills `result`.
    float SearchDistance(float x, float y, LinkSearchResult* result, bool cutLinksOnly) const;
    // As SearchDistance, with a tolerance that grows by half the height of
    // an embankment or cutting under the curve point (an eighth in rock),
    // less `margin`; ground without terrain counts as height 0.
    float SearchDistance3D(const cTrackDoc& document, float x, float y, float margin,
                           LinkSearchResult* result, bool cutLinksOnly) const;
    // Walks the curve from the start node; true when a sample comes closer
    // than `tolerance`, with the distance walked up to the sample before it.
    bool NearestPoint(float x, float y, float& along, float& length, float* height, float tolerance) const;
    // As NearestPoint, answering only whether a sample comes that close and
    // the curve's height there; faster, as it need not measure the way.
    bool HeightNear(float x, float y, float tolerance, float& height) const;
    // False only where HeightNear(x, y, tolerance) surely fails or answers a
    // height outside (low, high): the curve keeps farther from the point, or
    // lies higher or lower wherever it comes that near.
    bool MayFindHeightNear(float x, float y, float tolerance, double low, double high) const;
    // The point `distance` along the curve from `fromNode` (the start node
    // unless it is the end node). Answers the distance actually covered.
    float PositionAtDistance(const cNode* fromNode, float distance, float& x, float& y, float& z,
                             const cLink** outLink = nullptr, double* outHeading = nullptr,
                             float* outWireHeight = nullptr) const;
    // A point given as offsets across (to the right), along and up from
    // `node`, measured along this link; answered relative to the node in
    // place of the offsets.
    void OffsetPointFromNode(const cNode* node, float& across, float& along, float& up, float addAcross,
                             float addAlong, float addUp) const;
    // The same point measured from `fromNode`, answered relative to `reference`.
    void OffsetPointFromNodeForFeature(const cNode* reference, const cNode* fromNode, float& across,
                                       float& along, float& up, float addAcross, float addAlong,
                                       float addUp) const;
    // The last point of this curve, walking from `fromNode`, before `other`
    // comes within 1.0 of it.
    bool FoulingPoint(const cLink& other, const cNode* fromNode, float& x, float& y) const;
    // The link joining the nodes that stand twice the cut width beside both
    // ends, to the right of travel when `side` is set, else to the left.
    cLink* FindParallelLink(cTrackDoc* document, bool side) const;
    // Reverses the link when more tracks lie beside it to its right than to
    // its left, so that its neighbours end up on its left. With `recurse`,
    // the tracks beside the links just past either end are checked too.
    void CheckSideNeighbours(cTrackDoc* document, bool recurse);

    const std::string& GetName() const { return laid_ ? LaidName : NoName; }
    cNode* GetStartNode() const { return startNode_; }
    cNode* GetEndNode() const { return endNode_; }
    LayoutView* GetView() const { return view_; }
    // The view whose worker the link stops before it changes; the document
    // clears it before it frees a whole layout's links, whose views it has
    // stopped already.
    void SetView(LayoutView* view) { view_ = view; }
    float GetLength() const { return length_; }
    std::int32_t GetSegmentCount() const { return segmentCount_; }
    std::int32_t GetTrackTypeId() const { return trackTypeId_; }
    // The rack flag of the link's track type; 0 without a type.
    int IsRackTrack() const;
    std::uint8_t GetCuttingFlags() const { return cuttingFlags_; }
    bool HasOhle() const { return ohle_ != 0; }
    std::int32_t GetOhleTypeId() const { return ohleTypeId_; }
    float GetLimit() const { return speedLimit_; }
    std::int32_t GetSmoke() const { return smoke_; }
    std::uint8_t GetDarkness() const { return dark_; }
    std::uint8_t GetLit() const { return lit_; }
    float GetPostSpacing() const { return postSpacing_; }
    float GetCutWidth() const { return cutWidth_; }
    // The library items the link uses, each added to its text list unless
    // listed already: the models of its scenery, its overhead line type
    // (none for type 1) and its track type, with their textures and the
    // models they place.
    void CollectLibraryItems(std::string& sceneryList, cTrackDoc& document, std::string& ohleList,
                             std::string& trackList, std::string& textureList) const;
    bool IsReserved() const { return ReservationX() != 0.0f || ReservationY() != 0.0f; }
    void SetLimit(float limit);
    void SetSmoke(std::int32_t smoke) { smoke_ = smoke; }
    void SetAutoCut(std::uint8_t flags) { cuttingFlags_ = flags; }
    void SetPostSpacing(float spacing) { TakePostSpacing(spacing); }
    void SetType(std::int32_t trackTypeId)
    {
        trackTypeId_ = trackTypeId;
        DropCachedTypes();
    }
    void SetOHLE(bool ohle) { ohle_ = ohle ? 1 : 0; }
    void SetCutWidth(float width) { TakeCutWidth(width); }
    // No link has had a wider cut width since the program started: a search
    // for the links whose box, grown by their cut width, meets a box can
    // pass over those whose box grown by this does not.
    static float WidestCutWidth() { return widestCutWidth_; }
    // Posts closer than this would wire a long link with millions of spans;
    // a spacing of nothing or less keeps meaning one span over the link.
    static constexpr float ClosestPostSpacing = 1.0f;
    // The cut widths a link keeps, half the cutting widths its dialog takes:
    // a narrower cutting is fitted in more steps than a long link can take,
    // a wider one widens every search for the links near a point. A width
    // of nothing or less keeps meaning no cutting.
    static constexpr float NarrowestCutWidth = 0.125f;
    static constexpr float WidestHeldCutWidth = 4999.5f;
    // The fastest limit a link keeps, in mph: its record holds a byte of it.
    static constexpr float MostSpeedLimit = 255.0f;
    // Per cent.
    void SetDarkness(std::uint8_t darkness) { dark_ = darkness; }
    void SetLit(std::uint8_t lit) { lit_ = lit; }

    // The link record of the layout file. Storing writes the marker byte 1
    // and the record, and answers true. Loading reads the record that
    // follows a marker the caller has read, into this link as the view
    // constructor left it: the link joins the nodes standing within 2.0 of
    // its stored ends, which are made where none stands. True when it
    // joined the network, which then keeps it. False, or a damaged record
    // (platform::ArchiveError), leaves nothing of it behind: it is taken
    // out of its nodes again, the nodes made for it are freed, and the
    // caller frees the link.
    // `ends`, when given, answers first for the nodes of the stored ends;
    // nodes made for the link are reported to it. `read`, when given,
    // takes a loaded link's crossing search for when every link is in;
    // without it the link searches at once.
    bool Serialize(platform::Archive& archive, cTrackDoc* document, NodePositionIndex* ends = nullptr,
                   LinksRead* read = nullptr);
    // A save reaches links in no order memory favours: it asks for what it
    // reads of one some links ahead, its nodes first and later its record.
    void PrefetchEnds() const { __builtin_prefetch(&startNode_); }
    void PrefetchRecord() const
    {
        __builtin_prefetch(&startNode_);
        __builtin_prefetch(&ohleTypeId_);
        __builtin_prefetch(&crossingLinks_);
    }

    // Made the first time it is asked for: a link never drawn has none.
    LinkRenderState& GetRenderState()
    {
        if (renderState_ == nullptr)
        {
            renderState_ = std::make_unique<LinkRenderState>();
        }
        return *renderState_;
    }
    // Null while the link was never drawn; a default state holds nothing
    // to let go of.
    LinkRenderState* FindRenderState() { return renderState_.get(); }
    // The drawing looks the link's track and overhead line types up again
    // at its next build.
    void DropCachedTypes();

    // The points at the ends, as the link's state records them. See
    // LinkRouteState.cpp.
    //
    // Refreshes the per-end junction flags from the end nodes' points.
    void UpdateJunctionState();
    // Takes the route-set state the flags give; a change restarts the fade,
    // and each call runs it down by one 80th.
    void UpdateRouteSetState();
    // The points at an end are still moving for the link.
    bool IsRouteStateFading() const;

    // "Edit Link" on this link; true when it was closed with OK. The view,
    // when given, lets go of what it built of the link.
    bool EditProperties(wxWindow* parent, cTrackDoc& document, LayoutView* view);

    // Automatic cuttings: a link with cutting flags adds terrain points along
    // both sides of its formation, forming a cutting where the ground lies
    // above the track and an embankment where it lies below.
    void FitTerrain(CuttingTerrain& terrain, cTrackDoc& document) const;
    // The cross-section at the centre-line point (x, y, z) reached from
    // (previousX, previousY): right outer edge, right formation edge, left
    // formation edge, left outer edge, each x, y, z. False when the terrain
    // does not cover a formation edge or a face does not meet the ground
    // within 30 m.
    bool CrossSection(const CuttingTerrain& terrain, float x, float y, float z, float previousX,
                      float previousY, float section[12]) const;

private:
    // The walk of NearestPoint: true when a sample comes closer than
    // `tolerance`, with the sample's t and, when `walked` is given, the
    // distance walked up to the sample before it.
    bool WalkToPoint(float x, float y, float tolerance, float* walked, double& t) const;
    // Whether the searches of the cut width look at (x, y) at all: the link
    // has a measured curve (a cut one, with `cutLinksOnly`) and the point
    // lies near the box of its ends.
    bool InSearchReach(float x, float y, bool cutLinksOnly) const;
    // The control points of the curve, start node first. Plan coordinates
    // are relative to the first node, which keeps float precision far from
    // the layout's origin.
    struct Curve
    {
        float originX = 0.0f;
        float originY = 0.0f;
        float x[4] = {};
        float y[4] = {};
        float z[4] = {};

        bool operator==(const Curve&) const = default;
        void At(double t, float& px, float& py) const
        {
            px = originX + BezierPoint(t, x[0], x[1], x[2], x[3]);
            py = originY + BezierPoint(t, y[0], y[1], y[2], y[3]);
        }
        float HeightAt(double t) const { return BezierPoint(t, z[0], z[1], z[2], z[3]); }
        // The same curve run from its far end.
        Curve Reversed() const;
        // The plan box of the control points, which holds the whole curve,
        // with room for rounding.
        MapRect PlanBox() const;
    };
    // From the nodes as they stand; false when a node is missing.
    bool BuildCurve(Curve& curve) const;
    void BuildPlan(Curve& curve, float startArm, float endArm) const;
    void BuildHeights(float (&z)[4], float startArm, float endArm) const;
    // The height of the curve's control point at `node`.
    static float ArmHeight(const cNode& node, float arm);
    // Both nodes hold the link with an arm of at least 1: the curve is
    // listed in the map.
    static bool MappableArms(float startArm, float endArm);
    // Length, bend and segment count of the curve.
    void MeasureCurve();
    void RegisterCurve(cTrackDoc* document, const Curve& curve, bool add);
    // The search narrows the curve parameter by quarters; a point passes
    // when its squared distance is within toleranceSquaredAt(t) of the
    // curve point at the bound just moved.
    template <typename ToleranceAt>
    float SearchQuarters(const Curve& curve, float x, float y, ToleranceAt&& toleranceSquaredAt,
                         bool inclusive, LinkSearchResult* result, float* bestDistance) const;
    void DeleteScenery();

    // What only some links carry: scenery, the vehicles on it and the
    // signal holding it. A layout's links mostly have none of these, so the
    // record is made the first time a link takes one; until then the link
    // answers as an empty record would.
    struct Extras
    {
        // The first item of the chain the link owns.
        cSceneryItem* scenery = nullptr;
        std::vector<CTrain*> occupants;
        float reservationX = 0.0f;
        float reservationY = 0.0f;
        std::int32_t reservationKind = 0;
    };
    Extras& MakeExtras()
    {
        if (extras_ == nullptr)
        {
            extras_ = std::make_unique<Extras>();
        }
        return *extras_;
    }
    float ReservationX() const { return extras_ != nullptr ? extras_->reservationX : 0.0f; }
    float ReservationY() const { return extras_ != nullptr ? extras_->reservationY : 0.0f; }
    std::int32_t ReservationKind() const { return extras_ != nullptr ? extras_->reservationKind : 0; }
    // Every link laid bears the one name; a link loaded or split off has
    // none.
    static inline const std::string LaidName = "LINK 200";
    static inline const std::string NoName;
    static inline const std::vector<CTrain*> NoOccupants;
    // Every spacing and width a link is given, from a file, a merge, a
    // script or a dialog, passes through these.
    void TakePostSpacing(float spacing);
    void TakeCutWidth(float width);
    static inline float widestCutWidth_ = 3.0f;

    // What the searches read of every link the map lists, and the curve the
    // walks need, come first. With the class aligned to 128 bytes and no
    // larger than 256, a link lies in one pair of cache lines, which the
    // processor fetches together.
    float length_ = 0.0f;
    // The curve as the last CalcGeometry found it, which every query reads:
    // like the length, it changes only when a node updates.
    bool hasCurve_ = false;
    // Laid rather than loaded or split off, which gives it its name; it
    // takes room the curve's alignment leaves free.
    bool laid_ = false;
    Curve curve_;

    cNode* startNode_ = nullptr;
    cNode* endNode_ = nullptr;
    std::int32_t trackTypeId_ = 1;
    std::int32_t segmentCount_ = 10;
    std::uint8_t cuttingFlags_ = AutomaticCutting;
    float speedLimit_ = 0.0f;
    std::int32_t smoke_ = 0;
    LayoutView* view_ = nullptr;
    std::uint8_t lit_ = 0;
    std::uint8_t dark_ = 0;
    std::uint8_t ohle_ = 0;
    std::int32_t ohleTypeId_ = 1;
    float postSpacing_ = 50.0f;
    float cutWidth_ = 3.0f;
    std::vector<cLink*> crossingLinks_;
    // Read from a file that stores it with crossing links, where the
    // layout's geometry pairs it with none: it is stored so again. A link
    // laid before the links that paired with it keeps them while their
    // curves change, as links join their nodes, until none meets it.
    bool keepsStoredCrossings_ = false;
    // Where the link is listed in the map: the curve sampled then, so that it
    // leaves exactly the cells it entered however its nodes moved since.
    bool registered_ = false;
    Curve registeredCurve_;
    cTrackDoc* registeredDocument_ = nullptr;
    std::unique_ptr<Extras> extras_;
    std::unique_ptr<LinkRenderState> renderState_;
};
