/*
 * Draws a link and looks after the render objects it holds in its LinkRenderState. RenderLink asks
 * for a build when there is nothing to draw, then draws the main chain, the reservation line, the
 * junction chain and the wing rails. When a drawing is replaced, the old pair of chains moves to
 * the outgoing slots and is shown until the new pair draws whole. No chain is freed here: each one
 * given up goes to LinkBuildQueue, which hands over its tasks first.
 */
#include "render/LinkDrawing.h"

#include "app/DisplayRanges.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "render/CachedModel.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/GeometryTask.h"
#include "render/LinkBuildQueue.h"
#include "render/LinkGeometry.h"
#include "render/RenderObject.h"
#include "render/TrackView.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

constexpr int DimAlpha = 50;
constexpr float DimDrop = 0.1f;
constexpr float CurveSampleSpacing = 2.0f;
constexpr int ReservationLineSteps = 10;
constexpr std::uint32_t OccupiedColour = 0x80FF0000;
constexpr std::uint32_t ReservedColour = 0x8000FF00;

float TrackDrawingDistance()
{
    return static_cast<float>(DisplayRangesInForce.metres[DisplayRanges::Track]);
}

// Measured on the ground only; a caller to whom height matters has to test it separately.
float NodeDistance(const cNode& node, float x, float y)
{
    return std::hypot(node.GetX() - x, node.GetY() - y);
}

// Positions a chain whose geometry is relative to `node`; the device puts
// the height second.
void PlaceAtNode(xObject& object, const CTrackView& view, float x, float y, float height)
{
    // The render origin is stored in device order, so its second element is the height and its
    // third the layout y.
    const auto& origin = view.GetRenderOrigin();
    object.SetPosition(x - origin[0], height - origin[1], y - origin[2]);
}

// The scenery library's wing models, drawn on the view's device.
void DrawLibrarySwitchWings(cLink& link, CTrackView& view, xDirectX& device)
{
    // The lookups below hold a reference to this maker, so they may be used only until this
    // function returns.
    xCachedModelMaker maker(device);
    const SwitchWingModels models{[](const std::string& name) { return SceneryIndex.FindModel(name); },
                                  [&maker](cLibraryEntry& model) -> xObject*
                                  {
                                      auto* drawing = static_cast<xCachedModel*>(model.GetObject(maker));
                                      return drawing != nullptr ? &drawing->GetRoot() : nullptr;
                                  }};
    DrawSwitchWings(link, view, models);
}

// A chain that is absent or that the worker has finished draws whole.
bool IsDrawnWhole(const RenderChain& chain)
{
    return chain == nullptr || chain->IsChainBuilt();
}

// The moves leave both slots empty, and the queue ignores an empty chain, so this may be called
// when there is nothing outgoing.
void DeleteOutgoingObjects(LinkRenderState& state, LinkBuildQueue& queue)
{
    queue.QueueObjectDelete(std::move(state.outgoingMainObject));
    queue.QueueObjectDelete(std::move(state.outgoingJunctionObject));
}

} // namespace

void DrawSwitchWings(cLink& link, CTrackView& view, const SwitchWingModels& models)
{
    LinkRenderState& state = link.GetRenderState();
    if (state.trackType == nullptr)
        return;
    // The order matches the indices of state.junction and state.divergesLeft: 0 is the start and 1
    // the end.
    const cNode* nodes[2] = {link.GetStartNode(), link.GetEndNode()};
    for (int end = 0; end < 2; ++end)
    {
        if (!state.junction[end] || nodes[end] == nullptr)
            continue;
        float x = 0, y = 0, height = 0, leftAngle = 0, rightAngle = 0;
        nodes[end]->GetFrogPosition(x, y, height);
        nodes[end]->GetFrogAngles(leftAngle, rightAngle);
        // A left divergence takes the right wing model and, further down, the right frog angle.
        // The two choices must stay in step.
        const bool left = state.divergesLeft[end];
        cLibraryEntry* model = left ? state.trackType->GetRightWingRailModel(models.find)
                                    : state.trackType->GetLeftWingRailModel(models.find);
        xObject* object = model != nullptr ? models.drawing(*model) : nullptr;
        if (object == nullptr)
            continue;
        // Placed and turned immediately before drawing, because one cached drawing may serve more
        // than one wing.
        PlaceAtNode(*object, view, x, y, height);
        object->SetRotation(0.0, left ? rightAngle : leftAngle, 0.0);
        object->Render(-1, nullptr, nullptr, false, 0.0f);
    }
}

void ReleaseStaleLinkObjects(cLink& link, CTrackView& view)
{
    LinkRenderState& state = link.GetRenderState();
    LinkBuildQueue& queue = view.GetLinkBuildQueue();
    if (state.mainObject != nullptr && state.mainObject->IsReleased())
    {
        queue.QueueObjectDelete(std::move(state.mainObject));
        // Without this RenderLink would find no main object but a request still standing, and
        // would never queue the link again. A released junction chain alone does not lead to a new
        // build.
        state.buildRequested = false;
    }
    if (state.junctionObject != nullptr && state.junctionObject->IsReleased())
    {
        queue.QueueObjectDelete(std::move(state.junctionObject));
    }
    for (RenderChain* outgoing : {&state.outgoingMainObject, &state.outgoingJunctionObject})
    {
        if (*outgoing != nullptr && (*outgoing)->IsReleased())
            queue.QueueObjectDelete(std::move(*outgoing));
    }
}

namespace
{

// The link leaves the build queue; its drawing state, if it has one, is free
// to be asked for a build again.
LinkRenderState* TakeOffBuildQueue(cLink& link, LinkBuildQueue& queue)
{
    queue.UnqueueLinkBuild(&link);
    LinkRenderState* state = link.FindRenderState();
    if (state != nullptr)
        state->buildRequested = false;
    return state;
}

} // namespace

void DiscardLinkRenderObjects(cLink& link, CTrackView& view)
{
    // The link leaves the queues before its chains are given up, so it is neither built nor
    // checked afterwards on an old request.
    LinkBuildQueue& queue = view.GetLinkBuildQueue();
    LinkRenderState* state = TakeOffBuildQueue(link, queue);
    if (state == nullptr)
        return;
    queue.QueueObjectDelete(std::move(state->mainObject));
    queue.QueueObjectDelete(std::move(state->junctionObject));
    DeleteOutgoingObjects(*state, queue);
}

void ReplaceLinkRenderObjects(cLink& link, CTrackView& view)
{
    LinkBuildQueue& queue = view.GetLinkBuildQueue();
    LinkRenderState* state = TakeOffBuildQueue(link, queue);
    if (state == nullptr)
        return;
    // A drawing still being made shows nothing yet: the one it was to
    // replace goes on standing in for it.
    if (state->mainObject != nullptr && IsDrawnWhole(state->mainObject) &&
        IsDrawnWhole(state->junctionObject))
    {
        // Only one older drawing is kept. The finished one takes its place, so whatever was
        // outgoing before goes first.
        DeleteOutgoingObjects(*state, queue);
        state->outgoingMainObject = std::move(state->mainObject);
        state->outgoingJunctionObject = std::move(state->junctionObject);
    }
    // After the moves above these slots are empty and nothing is queued. Otherwise they hold an
    // unfinished drawing, which is dropped while the outgoing pair stays on show.
    queue.QueueObjectDelete(std::move(state->mainObject));
    queue.QueueObjectDelete(std::move(state->junctionObject));
}

bool CheckLinkDiscard(cLink& link, CTrackView& view)
{
    float eyeX = 0, eyeHeight = 0, eyeY = 0;
    view.GetCameraPosition(eyeX, eyeHeight, eyeY);
    const float range = TrackDrawingDistance();
    for (const cNode* node : {link.GetStartNode(), link.GetEndNode()})
    {
        // One end within range is enough to keep the geometry. An end exactly at the range counts
        // as outside.
        if (node != nullptr && NodeDistance(*node, eyeX, eyeY) < range)
            return false;
    }
    // Also takes the link off the hand-off list, as LinkBuildQueue::Process expects when the
    // answer is true; otherwise it would meet the same link again.
    DiscardLinkRenderObjects(link, view);
    return true;
}

// Goes from cheap tests to dear ones: first the two nodes, then whether the camera is close to one
// of them, and last points along the curve.
bool IsLinkInView(const cLink& link, const CTrackView& view)
{
    float eyeX = 0, eyeHeight = 0, eyeY = 0;
    view.GetCameraPosition(eyeX, eyeHeight, eyeY);
    const float range = TrackDrawingDistance();
    const cNode* start = link.GetStartNode();
    const cNode* end = link.OtherNode(start);
    for (const cNode* node : {start, end})
    {
        if (node == nullptr)
            continue;
        if (view.IsVisibleWithin(node->GetX(), node->GetY(), node->GetHeight(), range))
            return true;
        // Keeps a link whose node is beside or beneath the camera, and so perhaps outside the
        // picture, while its track is still in it.
        if (NodeDistance(*node, eyeX, eyeY) < 8.0f && std::fabs(node->GetHeight() - eyeHeight) < 10.0f)
            return true;
    }
    if (start == nullptr || end == nullptr)
        return false;
    const float length = link.GetLength();
    // A link can cross the picture with both nodes outside it. Samples are taken only when it is
    // longer than the distance from the camera to at least one end; shorter links are given up
    // here.
    if (length <= NodeDistance(*start, eyeX, eyeY) && length <= NodeDistance(*end, eyeX, eyeY))
        return false;
    // A length of 25 gives 12 steps of about 2.08 and 11 points between the nodes, which were
    // tested above. Below a length of 4 there are no points between them and the loop does not
    // run.
    const int count = static_cast<int>(length / CurveSampleSpacing);
    for (int i = 1; i < count; ++i)
    {
        float x = 0, y = 0, height = 0;
        link.PositionAtDistance(start, length * i / count, x, y, height);
        if (view.IsVisibleWithin(x, y, height, range))
            return true;
    }
    return false;
}

void DrawReservationLine(const cLink& link, CTrackView& view, bool occupied)
{
    const cNode* start = link.GetStartNode();
    if (start == nullptr || link.GetEndNode() == nullptr)
        return;
    const TaskCurve curve = LinkCurve(link);
    bool previousShown = false;
    int previousX = 0, previousY = 0;
    for (int i = 0; i <= ReservationLineSteps; ++i)
    {
        // The curve is relative to the start node, so the node's position is added to each point
        // before projection.
        const TaskCurve::Point point = curve.At(double(i) / ReservationLineSteps);
        int sx = 0, sy = 0;
        const bool shown = view.WorldToScreen(start->GetX() + static_cast<float>(point.x),
                                              start->GetY() + static_cast<float>(point.y),
                                              start->GetHeight() + static_cast<float>(point.z), sx, sy);
        // A piece is drawn only when both its ends could be projected. After a hidden point the
        // line therefore starts afresh instead of bridging the gap.
        if (shown && previousShown)
        {
            view.AddLabel(
                LineLabel(previousX, previousY, sx, sy, occupied ? OccupiedColour : ReservedColour));
        }
        previousShown = shown;
        previousX = sx;
        previousY = sy;
    }
}

void RenderLink(cLink& link, CTrackView& view, bool dim, bool noDarkness)
{
    // Has to come first: it empties the slots of released chains, so that the test below can ask
    // for a new build in the same call.
    ReleaseStaleLinkObjects(link, view);
    LinkRenderState& state = link.GetRenderState();
    if (state.mainObject == nullptr && !state.buildRequested)
    {
        view.GetLinkBuildQueue().QueueLinkBuild(&link);
        // QueueLinkBuild returns without setting this when the link's track type is known to be
        // missing. Setting it here keeps the link from asking again on every drawing.
        state.buildRequested = true;
    }
    // The replaced drawing goes once the new one draws whole, or when no new
    // one can be made.
    const bool replaced =
        state.mainObject != nullptr && IsDrawnWhole(state.mainObject) && IsDrawnWhole(state.junctionObject);
    if (state.outgoingMainObject != nullptr && (replaced || state.trackTypeMissing))
        DeleteOutgoingObjects(state, view.GetLinkBuildQueue());
    // Both chains come from the same generation, so an old main drawing is never shown with a new
    // junction.
    const bool replacing = state.outgoingMainObject != nullptr;
    xObject* main = replacing ? state.outgoingMainObject.get() : state.mainObject.get();
    xObject* junction = replacing ? state.outgoingJunctionObject.get() : state.junctionObject.get();
    xDirectX* device = view.GetDevice();
    // Comes after the queueing above, so a link can be asked for and old chains given up even
    // without a device.
    if (device == nullptr)
        return;
    // Set on the device before anything is drawn, since these values belong to the device and not
    // to the chains.
    device->SetDarkness(noDarkness ? 0 : link.GetDarkness());
    device->SetFillLight(noDarkness ? 0 : link.GetLit());

    const cNode* start = link.GetStartNode();
    if (start == nullptr)
        return;
    if (main != nullptr)
    {
        // A dimmed link is drawn slightly lower as well as translucent, which keeps it from lying
        // at the same height as track drawn normally.
        PlaceAtNode(*main, view, start->GetX(), start->GetY(), start->GetHeight() - (dim ? DimDrop : 0.0f));
        main->Render(dim ? DimAlpha : -1, nullptr, nullptr, false, 0.0f);
    }
    const bool occupied = link.FirstOccupant(true) != nullptr;
    float reservedX = 0, reservedY = 0;
    link.GetReservation(reservedX, reservedY, true);
    // A reservation counts when either of its values is not zero. Occupation alone also draws the
    // line, and decides its colour.
    if (view.GetOptions().signalLockingAndRouting != 0 && (occupied || reservedX != 0 || reservedY != 0))
        DrawReservationLine(link, view, occupied);
    if (junction != nullptr)
    {
        // However the points were moved, the key frame follows them.
        link.UpdateJunctionState();
        // Both updates must precede RenderTween, which reads the current state, the previous one
        // and the fade between them.
        link.UpdateRouteSetState();
        PlaceAtNode(*junction, view, start->GetX(), start->GetY(), start->GetHeight());
        junction->RenderTween(state.routeSetState, state.previousRouteSetState, state.routeSetFade, -1);
    }
    // One junction end is enough to go on; DrawSwitchWings then skips the end that has none.
    if (state.junction[0] || state.junction[1])
        DrawLibrarySwitchWings(link, view, *device);
}
