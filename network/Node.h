#pragma once

#include "network/NetworkPool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class Archive;
class Canvas;
class ViewMapping;
} // namespace platform

class cTrackDoc;
class LinksRead;
struct PrintInfo;
struct PrintSetup;
class cLink;
class cFeature;
class cNodeConnection;
class CTrain;
class CTrackView;
class LayoutScript;
struct LayoutTransform;
class wxWindow;
class CuttingTerrain;

// A point of the track network. Links end at nodes; a node has two ends, and
// each end has four connection slots. Links at end 0 leave along the heading,
// links at end 1 against it. The nodes of one map cell form a chain through
// their next-in-cell pointers; each node owns the rest of its chain.
class alignas(64) cNode : public PooledInNetwork<cNode>
{
public:
    static constexpr int EndCount = 2;
    static constexpr int SlotCount = 4;
    // A heading nobody has set yet.
    static constexpr double UnsetHeading = 10.0;
    // Distance from zero of a node the distance computation has not reached.
    static constexpr float DistanceNotReached = -1.0f;

    cNode(cTrackDoc* document, float x, float y);
    // A node whose stored record is read next, at (-1, -1) until then. The
    // record gives it every value the update of a new node would compute.
    static cNode* MakeForRecord(cTrackDoc* document);
    // Frees the connections, the chain behind and the features only while the
    // whole layout is cleared (BulkDeleteFlag); at any other time the node
    // refuses with "Node delete error" and is only detached.
    virtual ~cNode();
    cNode(const cNode&) = delete;
    cNode& operator=(const cNode&) = delete;

    // Takes the node out of the network: its links go to the document's
    // removed links, the chain behind it is freed and its features leave the
    // document's active list.
    void Detach();
    // Takes `node` out of the chain behind this node and clears its next
    // pointer; an absent node is tolerated. Every node passed, this one
    // included, is updated.
    void RemoveFromChain(cNode* node);
    cNode* GetNextInCell() const { return nextInCell_; }
    // Left by the last frame whose node pass walked this node: which frame
    // and what it found, so the node's neighbours read it without a search.
    std::uint32_t GetFrameMark() const { return frameMark_; }
    void SetFrameMark(std::uint32_t mark) { frameMark_ = mark; }
    // Chain surgery for the cell: does not touch the old next node.
    void SetNextInCell(cNode* node) { nextInCell_ = node; }

    cFeature* GetFirstFeature() const { return features_; }
    // The feature becomes the head of the chain.
    void AddFeature(cFeature* feature);
    // Takes the feature out of the chain; with `destroy` a signal goes to the
    // document's removed features (panels may still refer to it) and any
    // other feature is freed.
    void RemoveFeature(cFeature* feature, bool destroy);

    // Recomputes control arms, link curves, gradient and frog after a change.
    void Update();
    // Update of the two nodes a link has just joined, with the same outcome
    // as updating one and then the other, but every curve at either node is
    // computed once, after both nodes' arms are set.
    static void UpdateJoined(cNode& first, cNode& second);
    // Whether JoinForLater may stand in for UpdateJoined: the curve of a
    // link between the nodes can only measure to a number.
    static bool CanJoinForLater(const cNode& first, const cNode& second);
    // UpdateJoined for a layout read that measures curves once every link
    // is in: the gradients and control arms as UpdateJoined sets them, the
    // heights of the curves at either node (cLink::FollowNodeHeights), and
    // the lowest height and features as FinishUpdate leaves them. `read`
    // hears of each curve that changed, in the order UpdateJoined would have
    // computed it, and of each frog computed, with the gradients it takes.
    static void JoinForLater(cNode& first, cNode& second, cLink& joined, LinksRead& read);
    // What a frog's height is computed from: the node's gradient and that of
    // the far node of the end's second road.
    struct FrogGradients
    {
        double here = 0.0;
        double far = 0.0;
    };
    // The frog of `end` as FinishUpdate computes it, from the gradients given.
    void ComputeFrog(int end, const FrogGradients& gradients) { ComputeFrogGeometry(end, &gradients); }
    // Marks the document modified unless this is the first heading given.
    void SetHeading(double angle);
    void AlignHeadingToNeighbours();
    void UpdateGradientAngle();
    void ComputeCant(float factor, float maximumDegrees);
    void SetCant(float value) { cant_ = value; }
    float GetCant() const { return cant_; }
    float CantForLink(const cLink* link) const;
    float CantAlongLink(const cLink* link, float distance) const;
    float CantToward(float x, float y, float distance) const;

    bool IsInRect(float x1, float y1, float x2, float y2) const;

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    float GetZ() const { return z_; }
    void GetPositionXY(float& x, float& y) const;
    void GetPosition(float& x, float& y, float& z) const;
    // Moves the node in plan without taking it to another cell or bending
    // its links: for scripts, which rebuild what they need themselves.
    void SetPlanPosition(float x, float y)
    {
        x_ = x;
        y_ = y;
    }
    cTrackDoc* GetDocument() const { return document_; }
    float GetHeight() const { return z_; }
    // Without an update: for loaders and moves that update afterwards.
    void SetZ(float z) { z_ = z; }
    void SetHeight(float z);
    double GetHeading() const { return heading_; }
    double GetGradientAngle() const { return gradientAngle_; }
    float GetWireHeight() const { return wireHeight_; }
    void SetWireHeight(float height) { wireHeight_ = height; }
    void SetLock(std::uint8_t lock) { lock_ = lock; }
    std::uint8_t IsHeightLocked() const { return lock_; }
    void SetSpring(bool spring) { spring_ = spring ? 1 : 0; }
    float GetDistanceFromZero() const { return distanceFromZero_; }
    void SetDistanceFromZero(float distance) { distanceFromZero_ = distance; }
    bool IsResetPending() const { return (pointFlags_ & 0x20) != 0; }
    void GetFrogPosition(float& x, float& y, float& z) const;
    void GetFrogAngles(float& a, float& b) const;
    float GetFrogGradient() const { return frogGradient_; }

    // Connection slots. Where an operation takes (end, slot), an end outside
    // 0..1 or a slot outside 0..3 is taken as 0.
    void AddConnection(cLink* link);
    // Whether a link to far could join here: a free slot at the end that
    // faces it.
    bool HasRoomToward(const cNode& far) const;
    void CompactConnections();
    void RemoveConnectionsTo(const cNode* node);
    void ReplaceLink(const cLink* oldLink, cLink* newLink);
    cLink* GetLink(int end, int slot) const;
    // Whether a train stands on one of the node's links or on a link that
    // crosses one: what deleting the node would take from under it.
    bool HasTrainOnItsLinks() const;
    cNodeConnection* GetConnection(int end, int slot) const;
    cNodeConnection* FindConnection(const cLink* link) const;
    int EndOfLink(const cLink* link) const;
    float GetControlArm(const cLink* link) const;
    std::uint8_t GetDefaultSlot(int end, int slot) const;
    bool GetFarNodePosition(float& x, float& y, int end, int slot) const;
    void GetLinkLength(int end, int slot, float& length) const;
    bool FindConnectionTo(float x, float y, int& end, int& slot) const;
    // The first link whose far node lies closer than 0.5 to (x, y); end and
    // slot are left alone when there is none.
    cLink* ConnectionToward(float x, float y, int& end, int& slot) const;
    cLink* LinkToward(float x, float y) const;
    cLink* LinkNearPoint(float x, float y, float& along, float& length) const;
    bool IsJunction() const;
    bool IsJunctionEnd(int end) const;
    cNode* OppositeNeighbour(const cNode* neighbour) const;
    // Parts per 10000, rising towards the far node.
    float GradientOfLink(const cLink* link) const;
    float GradientAt(int end, int slot) const;
    bool SwitchGeometry(const cLink* link, bool& selected, bool& left, bool& first) const;

    // Walks over this node and the rest of its cell chain.
    void ClearChainOccupancy();
    void RemoveTrainFromChain(CTrain* train);
    void ResetDistanceChain();
    void ExportText(std::string& text) const;

    // Replaces a route name as a whole word in the conditions of the points
    // and in the route lists of the features.
    void RenameRoute(const std::string& from, const std::string& to);

    // Occupancy and reservation over the node's links; unless own-only,
    // a link's crossing links count as the link.
    // The first train on that slot's link or its crossing links; clamped.
    CTrain* TrainOnConnection(int end, int slot) const;
    // The first train on any link of the node or their crossing links.
    CTrain* FirstOccupiedLink() const;
    bool HasReservedLink(bool ownOnly) const;
    bool AnyLinkReserved() const { return HasReservedLink(false); }
    // A crossing link of a link of the node is reserved by a signal other
    // than the one at (x, y); nothing counts when own-only.
    bool HasConflictingReservation(float x, float y, bool ownOnly) const;
    // cLink::SetOccupant on that slot's link; 0 when the slot is empty.
    int SetConnectionOccupant(CTrain* train, bool add, int end, int slot);
    // Arriving over `link`: the first link of the other end that holds a
    // route reservation, else that end's slot 0.
    cLink* NextLinkFrom(const cLink* link) const;

    // Points. Flags: set (held by a lever, panel or route), reversed, and a
    // reset waiting for the node's links to come clear.
    static constexpr std::uint8_t PointsSet = 0x80;
    static constexpr std::uint8_t PointsReversed = 0x40;
    static constexpr std::uint8_t PointsResetPending = 0x20;
    std::uint8_t GetPointFlags() const { return pointFlags_; }
    bool IsSpring() const { return spring_ != 0; }
    // The slot the points of that end lie to; clamped.
    std::uint8_t GetSelectedSlot(int end) const;
    void GetLinkedPoints(float& x, float& y) const
    {
        x = linkedX_;
        y = linkedY_;
    }
    bool HasLinkedPoints() const { return linkedX_ > 0.0f && linkedY_ > 0.0f; }

    // The exit of a train (or of a train-less query) arriving from the
    // neighbour near (x, y): 0 with end 0 and slot 0 when nothing leads
    // there, else 1. `toggleState` makes "Free Route" and "To Stock" trains
    // take each branch in turn; `toStock` and `diverted` report the choice.
    int ChooseExit(const CTrain* train, float x, float y, int& end, int& slot, int* toggleState = nullptr,
                   int* toStock = nullptr, int* diverted = nullptr) const;
    // 1 when the route condition names the route (as a word or by a prefix
    // item) or a train block of it holds for the train. Case is ignored.
    static int MatchesCondition(const std::string& condition, const std::string& route, const CTrain* train);
    void ToggleAlternates(const CTrain* train, float x, float y);
    // Entering from the neighbour near (x1, y1) and leaving toward the one
    // near (x2, y2) goes off the normal lie of junction points.
    int IsDivergingMove(float x1, float y1, float x2, float y2) const;
    void SetPoints(bool set, bool reversed, bool noLinked);
    // Lays the points toward the neighbours at (ax, ay) and (bx, by); spring
    // points follow the second only.
    void SelectRoute(float ax, float ay, float bx, float by);
    void FollowLinkedPoints(float x, float y, bool toward);
    void ResetPointsWhenClear();
    int IsPointsNormal(int end) const;
    void LinkPoints(const cNode* other);
    void FlipDefaultSlots();

    // Editing and walking.
    // Keeps the stored heading's sense and the gradient's sign, moves the
    // node between cells, and takes along its features and the scenery
    // standing on it. With `noRebuild` the curves are left for the caller.
    void MoveTo(float x, float y, float z, double heading, double gradient, bool noRebuild,
                LayoutTransform* transform = nullptr);
    // A 0.1 m nudge along the link of end 0, slot 0.
    void SlideAlongLink(bool backwards);
    // The node's share of an operation over an area: each link starting here
    // runs its pass (its scenery's merged types re-bound when asked); the
    // script's node event, then its signal event for each signal here; and,
    // with `setHeight`, the node takes the height u + v x + w y.
    void RunGlobalScripts(cTrackDoc& document, bool remapSceneryTypes, LayoutScript* script, bool setHeight,
                          double u, double v, double w);
    bool CanBlendOut() const;
    // Replaces the node's two links by one; the node stays, linkless, for
    // the caller to delete. 0 when the node is not a plain pass-through.
    int BlendOut();
    // The point `distance` along a path of `count` node positions given as
    // (x, y) pairs, the first being the neighbour after this node. Answers
    // what cLink::PositionAtDistance answers on the last link, 0 when the
    // path leaves the track or ends first.
    float PositionAlongPath(float distance, float& x, float& y, float& z, const float* path, int count,
                            double* heading = nullptr) const;
    // Walks `distance` out of `end`, through points as they would send a
    // train-less query; 1 when a signal facing that way stops the walk at
    // a node (with `stopAtSignal`), else 0.
    std::uint8_t AdvanceAlongRoute(float distance, float& x, float& y, float& z, double& heading, int end,
                                   bool stopAtSignal) const;
    // Position, lock, wire height, heading, cant, linked points, spring and
    // pairwise equal features; gradient and point lie do not count.
    bool IsSameAs(const cNode& other) const;

    // The library items every link of the node uses (cLink::CollectLibraryItems).
    void CollectLibraryItems(std::string& sceneryList, cTrackDoc& document, std::string& ohleList,
                             std::string& trackList, std::string& textureList) const;

    // Drawing in the map windows: each link starting here as one Bezier
    // curve. The map skips links wholly outside the canvas and draws rivers
    // and roads in their own pens; the digitiser uses the current pen.
    void DrawOnMap(platform::Canvas& canvas, const platform::ViewMapping& mapping) const;
    void DrawOnDigitiser(platform::Canvas& canvas, const platform::ViewMapping& mapping) const;
    // On the printed plan: the node's circle and coordinates, the links it
    // draws (those it starts, and those whose start lies outside the print
    // area) and its features, their names stacked downward.
    void DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup) const;

    // The node record. Storing writes this node only (the cell writes the
    // continuation byte); loading also reads the continuation byte and loads
    // the following nodes of the chain, appending them behind this one.
    void Serialize(platform::Archive& archive, cTrackDoc* document);
    // Appends the links that the layout file's link section stores for the
    // cell chain from this node on, in the order it stores them: each once,
    // by the node where it starts, the rest of the chain first, then this
    // node's own. The layout reader reads the links itself.
    void AppendLinksToStore(std::vector<cLink*>& links) const;
    // A save reaches nodes in no order memory favours: it asks for what it
    // reads of one some cells ahead, each step once the one before it has
    // come: the node's record, its connections, the links they hold.
    void PrefetchRecord() const
    {
        __builtin_prefetch(&x_);
        __builtin_prefetch(&heading_);
        __builtin_prefetch(&linkedX_);
        __builtin_prefetch(&selectedSlot_);
    }
    // A link being read joins the node next: it writes the connection
    // slots, gradient and control arms, and tells the features to drop what
    // they keep.
    void PrefetchForJoin() const
    {
        __builtin_prefetch(&x_, 1);
        __builtin_prefetch(&gradientAngle_, 1);
        __builtin_prefetch(&features_);
    }
    void PrefetchConnections() const
    {
        for (const auto& end : connections_)
        {
            for (const cNodeConnection* connection : end)
            {
                if (connection != nullptr)
                {
                    __builtin_prefetch(connection);
                }
            }
        }
    }
    void PrefetchLinks() const;
    // This node's part of `link`'s record: the end and slot that hold the
    // link (-1, -1 when none does) and their connection record. Loading puts
    // a connection holding the link into that slot; whether the node took
    // it shows in FindConnection. An end or slot out of range raises
    // platform::ArchiveError.
    void SerializeConnection(platform::Archive& archive, cLink* link);
    // The node's part of a position file: the selected slots, then the
    // running state of its features.
    void SerializePosition(platform::Archive& archive);
    // Takes the connection that holds `link` out of its slot and leaves every
    // other slot as it is, so that a link read in part leaves its node as it
    // found it.
    void RemoveLink(const cLink* link);

    // The "Edit Node" property sheet: a page for each feature (gates
    // excepted) in chain order, a "Switch" page for each connection whose
    // points can be set, then the node's own page; previews draw through
    // `view` when one is given. Whatever ended the sheet, every feature's
    // page is closed and a feature whose page asked for it is removed.
    // True when it was closed with OK.
    bool EditProperties(wxWindow* parent, CTrackView* view = nullptr);
    // Every link starting here shapes the ground along itself (cLink::FitTerrain).
    void FitTerrainForLinks(CuttingTerrain& terrain);

private:
    // Each link of a junction keeps how the points lie for it: it looks
    // before the points move, and again after.
    void RefreshLinksJunctionState();
    struct RecordFollows
    {
    };
    cNode(cTrackDoc* document, RecordFollows);

    // What loading one cell's chain of node records keeps: the nodes read so
    // far, and the links the old format made, undone when the chain fails.
    struct ChainLoad;
    void LoadRecord(platform::Archive& archive, ChainLoad& chain);
    void LoadOldRecord(platform::Archive& archive, ChainLoad& chain);

    void ReleaseConnections();
    void DestroyChainBehind();
    // The end whose frog an update computes: that with a second road,
    // end 0 first; -1 when neither has one.
    int FrogEnd() const;
    // The far node of the end's second road while both roads of the end
    // stand, each with its far node; none while the frog cannot be found.
    const cNode* FrogFarNode(int end) const;
    // From the gradients that stand unless others are given.
    void ComputeFrogGeometry(int end, const FrogGradients* given = nullptr);
    // The parts of Update, in its order.
    void SetControlArms();
    // visit(connection, far node) for each link at this node whose curve an
    // update computes, except those that also reach `computed`, whose curves
    // are already done.
    template <typename Visit> void ForEachCurveLink(const cNode* computed, Visit&& visit);
    // The curves of those links that `wanted` names.
    template <typename Wanted> void CalcLinkCurves(const cNode* computed, Wanted&& wanted);
    struct CurveInputs;
    void FinishUpdate();
    // The end (0 or 1) at which a link to far joins.
    int EndFacing(const cNode& far) const;
    void FinishJoinForLater(LinksRead& read);
    void ReleaseFeatureCaches();

    // The plan position and the connections come first, in the node's first
    // cache line: a walk over the network reads little else.
    float x_ = 0.0f;
    float y_ = 0.0f;
    cNodeConnection* connections_[EndCount][SlotCount] = {};
    float z_ = 0.0f;
    std::uint8_t lock_ = 0;
    float distanceFromZero_ = DistanceNotReached;
    float wireHeight_ = 4.5f;
    double heading_ = UnsetHeading;
    double gradientAngle_ = 0.0;
    float cant_ = 0.0f;
    cTrackDoc* document_ = nullptr;
    float linkedX_ = -1.0f;
    float linkedY_ = -1.0f;
    int spring_ = 0;
    float frogX_ = 0.0f;
    float frogY_ = 0.0f;
    float frogZ_ = 0.0f;
    float frogAngleA_ = 0.0f;
    float frogAngleB_ = 0.0f;
    float frogGradient_ = 0.0f;
    std::uint8_t pointFlags_ = 0;
    cFeature* features_ = nullptr;
    cNode* nextInCell_ = nullptr;
    std::uint8_t selectedSlot_[EndCount] = {0, 0};
    std::uint32_t frameMark_ = 0;
};
