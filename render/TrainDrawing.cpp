/*
 * Draws the listed trains vehicle by vehicle, leaving out what is too far off or behind the
 * camera. RenderTrain is the centre: it finds the model, tests it against the view, builds the
 * render context, draws the body, and has DrawComponents call it again for the parts of an
 * articulated vehicle. The skin texture, the view flag and the headlight last from frame to frame
 * in the vehicle's draw state. Positions reach the device less the render origin, in the order x,
 * height, plan y.
 */
#include "render/TrainDrawing.h"

#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "common/TextureRegistry.h"
#include "library/LibraryEntry.h"
#include "library/LibraryPaths.h"
#include "network/Link.h"
#include "network/Node.h"
#include "render/CachedModel.h"
#include "render/Device.h"
#include "render/TrackView.h"
#include "render/VehicleLabels.h"
#include "render/VehicleRenderContext.h"
#include "trains/Train.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace gfx = platform::gfx;

namespace
{

constexpr double Pi = 3.14159265358979323846;
constexpr double HalfPi = Pi / 2.0;
// Beyond this, vehicles behind the camera are dropped before any frustum
// test, and a vehicle out of view keeps no headlight.
constexpr float FarRange = 500.0f;
constexpr int DepartureLightMinutes = 30;
constexpr int TunnelDarkness = 25;

// Brings an angle above -Pi and up to Pi, so that the absolute difference of two bearings is the
// smaller turn between them. Bearings of 170 and -170 degrees differ by 340, which comes out as
// -20. std::remainder can return -Pi itself, hence the second step.
double NormalisedAngle(double angle)
{
    angle = std::remainder(angle, 2.0 * Pi);
    return angle <= -Pi ? angle + 2.0 * Pi : angle;
}

struct Attitude
{
    double heading = 0.0;
    double pitch = 0.0;
};

// Heading from the rear bogie to the front one and pitch; a reversed
// vehicle's model is turned round, a normal one pitched the other way.
Attitude VehicleAttitude(const CTrain& vehicle)
{
    const CTrain::PlanPoint front = vehicle.GetBogiePoint(0), rear = vehicle.GetBogiePoint(1);
    const double dx = front.x - rear.x, dy = front.y - rear.y;
    Attitude attitude{std::atan2(dx, dy),
                      std::atan2(vehicle.GetBogieHeight(0) - vehicle.GetBogieHeight(1), std::hypot(dx, dy))};
    if (vehicle.IsVehicleReversed())
        attitude.heading += Pi;
    else
        attitude.pitch = -attitude.pitch;
    return attitude;
}

xCachedModel* ModelOf(CTrain& vehicle, xDirectX& device)
{
    cLibraryEntry* stock = vehicle.GetLibraryEntry();
    if (stock == nullptr)
        return nullptr;
    xCachedModelMaker maker(device);
    return dynamic_cast<xCachedModel*>(stock->GetObject(maker));
}

void PlaceModel(xObject& root, const CTrain& vehicle, const std::array<float, 3>& origin,
                const Attitude& attitude)
{
    float cx = 0, cy = 0, cz = 0;
    vehicle.GetCentre(cx, cy, cz);
    root.SetPosition(cx - origin[0], cz - origin[1], cy - origin[2])
        ->SetRotation(attitude.pitch, attitude.heading, 0.0);
}

// The model is placed first, so that the screen test is made where this vehicle stands; the root
// keeps that placement afterwards. Without a model the vehicle counts as out of view.
bool IsInView(CTrain& vehicle, xDirectX& device, const std::array<float, 3>& origin)
{
    xCachedModel* model = ModelOf(vehicle, device);
    bool inView = false;
    if (model != nullptr)
    {
        PlaceModel(model->GetRoot(), vehicle, origin, VehicleAttitude(vehicle));
        inView = model->GetRoot().IsOnScreen();
    }
    vehicle.GetDrawState().inView = inView;
    return inView;
}

// The skin texture of the model: the registry's file, else the name found
// beside the model or in the Textures folder. Looked for once per vehicle.
void ResolveSkinTexture(CTrain& vehicle, xDirectX& device)
{
    const cLibraryEntry* stock = vehicle.GetLibraryEntry();
    VehicleDrawState& state = vehicle.GetDrawState();
    // The stored texture is 0 before the search, -1 after a failed one and 1 or more once loaded.
    // Any value but 0 ends the method here, which limits the search to one per vehicle.
    if (stock == nullptr || stock->skinTexture == 0 || state.skinTexture != 0)
        return;
    const auto id = static_cast<std::uint16_t>(std::abs(stock->skinTexture));
    const std::string name = TheTextureRegistry().GetName(id);
    xTextureCache& cache = device.GetTextureCache();
    int texture = -1;
    const std::string registered = TheTextureRegistry().GetPath(id);
    if (!registered.empty())
        texture = cache.Load(registered, name);
    if (texture < 1)
    {
        const std::string found = ResolveTexturePath(DiskFolderOf(stock->GetPath()), name);
        if (!found.empty())
            texture = cache.Load(found, name);
    }
    // Not found: -1 keeps the vehicle from looking again.
    state.skinTexture = texture >= 1 ? texture : -1;
}

// The contact wire over each end of the vehicle, above the rail: it runs
// straight from one node of the link under the vehicle to the other, and
// each end takes its height where it stands between them. Off the track
// there is no wire to reach.
std::array<float, 2> WireHeights(const CTrain& vehicle)
{
    const cLink* link = vehicle.GetOccupiedLink();
    const cNode* start = link != nullptr ? link->GetStartNode() : nullptr;
    const cNode* end = link != nullptr ? link->GetEndNode() : nullptr;
    if (start == nullptr || end == nullptr)
        return {};
    const double dx = end->GetX() - start->GetX(), dy = end->GetY() - start->GetY();
    const double chord = dx * dx + dy * dy;
    std::array<float, 2> heights{};
    for (int i = 0; i < 2; ++i)
    {
        const CTrain::PlanPoint point = vehicle.GetEndPoint(i);
        const double projected = (point.x - start->GetX()) * dx + (point.y - start->GetY()) * dy;
        // Both terms carry the squared chord, so the quotient is the share of the way from start
        // to end. With nodes 100 apart and a vehicle end 25 along, 2500 / 10000 gives 0.25, and
        // wire heights of 5 and 6 give 5.25. Nodes at the same point give the start's height.
        const double along = chord > 0.0 ? std::clamp(projected / chord, 0.0, 1.0) : 0.0;
        heights[i] = static_cast<float>(start->GetWireHeight() +
                                        (end->GetWireHeight() - start->GetWireHeight()) * along);
    }
    return heights;
}

VehicleRenderContext MakeContext(CTrain& vehicle, CTrackView& view, float length)
{
    cModelState& model = vehicle.GetModelState();
    const int skin = std::max(0, vehicle.GetDrawState().skinTexture);
    VehicleRenderContext context;
    context.textureToReplace = 0;
    context.replacementTexture = skin;
    context.defaultBodyTexture = skin;
    context.vehicle = &vehicle;
    context.bogieAngle = vehicle.GetBogieHeading(0);
    context.wireHeights = WireHeights(vehicle);
    context.distance = vehicle.GetRunningDistance();
    context.pantographRaise = {model.level1, model.level2};
    context.doorProgress = model.doorPosition;
    context.doorsOpen = {model.doorSide1 != 0, model.doorSide2 != 0};
    context.length = length;
    context.reversed = vehicle.IsVehicleReversed();
    context.view = &view;
    context.document = view.GetDocument();
    context.rotationValues = {model.tiltAngle, model.angle2};
    return context;
}

void UpdateLabels(xObject& root, CTrain& vehicle, xDirectX& device)
{
    const std::string texts = root.CollectLabelTexts();
    if (texts.empty())
    {
        root.SetLabelTexture(-1);
        return;
    }
    vehicle.SetLabelTexture(VehicleLabelTexture(device, vehicle, texts));
    root.SetLabelTexture(vehicle.GetLabelTexture());
}

void DrawLit(xDirectX& device, xObject& root, VehicleRenderContext& context, const VehicleLighting& lighting,
             const std::array<float, 3>& origin, float heightOffset)
{
    if (lighting.IsEven())
    {
        device.SetDarkness(lighting.darkness[0]);
        device.SetFillLight(lighting.lit[0]);
        root.Render(-1, &context, nullptr, false, heightOffset);
        return;
    }
    // Each half of a vehicle in a tunnel mouth is lit like the track under
    // it, cut at the boundary.
    const double x = lighting.boundaryX - origin[0], z = lighting.boundaryY - origin[2];
    for (int end = 0; end < 2; ++end)
    {
        // The body is drawn twice: the first pass clips at the boundary heading and uses entry 0,
        // the occupied link; the second turns the plane by Pi and uses entry 1, the link beyond.
        // Together the two cuts make up the whole body.
        device.SetClipPlane(x, z, lighting.boundaryHeading + (end == 0 ? 0.0 : Pi), 0.0);
        device.SetDarkness(lighting.darkness[end]);
        device.SetFillLight(lighting.lit[end]);
        root.Render(-1, &context, nullptr, false, heightOffset);
    }
    // The plane has to be off before anything else is drawn, or later objects would be cut here
    // too.
    device.DisableClipPlane();
}

void DrawComponents(CTrackView& view, CTrain& vehicle)
{
    const cLibraryEntry* stock = vehicle.GetLibraryEntry();
    for (const CTrain::Component& component : vehicle.GetComponents())
    {
        CTrain& part = *component.vehicle;
        // The part is reversed when just one of the two flags is set; a reversed part in a
        // reversed vehicle faces forwards again.
        part.SetVehicleReversed(vehicle.IsVehicleReversed() != component.reversed);
        // The number goes to the part's library entry, not to the part itself, and has to be there
        // before RenderTrain looks up the skin. A part entry with a negative number keeps its own.
        if (cLibraryEntry* partStock = part.GetLibraryEntry(); partStock != nullptr && stock != nullptr &&
                                                               stock->skinTexture != 0 &&
                                                               partStock->skinTexture >= 0)
            partStock->skinTexture = std::abs(stock->skinTexture);
        // The part is drawn in the vehicle's state, keeping its own size
        // values, and goes back to its own state afterwards.
        cModelState& state = part.GetModelState();
        cModelState own;
        own.CopyFrom(state);
        state.CopyFrom(vehicle.GetModelState());
        state.renderValue3 = own.renderValue3;
        state.renderValue4 = own.renderValue4;
        // RenderTrain casts this back to a vehicle pointer to light the part like its carrier, so
        // it has to be set before the draw.
        state.ownerLink = reinterpret_cast<std::intptr_t>(&vehicle);
        if (component.reversed)
            std::swap(state.doorSide1, state.doorSide2);
        part.GetDrawState().rollAngle = vehicle.GetDrawState().rollAngle;
        part.SetRoute(vehicle.GetRoute());
        part.SetBogieHeading(0, vehicle.GetBogieHeading(0));
        part.SetBogieHeading(1, vehicle.GetBogieHeading(1));
        RenderTrain(view, part, true);
        state.CopyFrom(own);
        // Set again after the restore, so that the link names this vehicle whatever the saved
        // state held.
        state.ownerLink = reinterpret_cast<std::intptr_t>(&vehicle);
    }
}

} // namespace

// Counts the minutes from the clock to the start, borrowing an hour when the minutes run negative
// and a day when the hours do. A start at 0:10 seen at 23:50 gives 1 hour and -40 minutes, which
// become 0 and 20. Only the hours wrap, so 10:00 seen at 10:05 gives -5.
int MinutesToStart(int startHour, int startMinute, int clockHour, int clockMinute)
{
    int hours = startHour - clockHour;
    if (hours < 0)
        hours += 24;
    int minutes = startMinute - clockMinute;
    if (minutes < 0)
    {
        minutes += 60;
        hours -= 1;
    }
    return hours * 60 + minutes;
}

VehicleLighting GetVehicleLighting(CTrain& vehicle, cTrackDoc* document)
{
    VehicleLighting lighting;
    const cLink* link = vehicle.GetOccupiedLink();
    if (link == nullptr)
        return lighting;
    lighting.darkness = {link->GetDarkness(), link->GetDarkness()};
    lighting.lit = {link->GetLit(), link->GetLit()};

    const float half = vehicle.GetVehicleLength() / 2.0f;
    const float distance = vehicle.GetTrackDistance();
    cNode* near =
        document != nullptr ? document->FindNearestNode(vehicle.GetX(), vehicle.GetY(), 2.0f) : nullptr;
    if (near == nullptr)
        near = link->GetStartNode();
    cNode* boundary = nullptr;
    double heading = 0.0;
    int side = 0, slot = 0;
    vehicle.GetNodeSlots(side, slot);
    // The vehicle overhangs an end of the link that is nearer than half its length. With a length
    // of 20 on a link of 100, a distance of 4 picks the near node, 95 the other node and 50
    // neither, which leaves both halves lit alike.
    if (distance < half)
    {
        boundary = near;
        heading = near != nullptr ? near->GetHeading() + (side != 0 ? Pi : 0.0) : 0.0;
    }
    else if (distance > link->GetLength() - half)
    {
        boundary = link->OtherNode(near);
        heading =
            boundary != nullptr ? boundary->GetHeading() + (boundary->EndOfLink(link) == 0 ? Pi : 0.0) : 0.0;
    }
    if (boundary == nullptr)
        return lighting;
    const cLink* beyond = boundary->NextLinkFrom(link);
    if (beyond == nullptr)
        return lighting;
    // Entry 0 stays the occupied link and entry 1 becomes the one beyond. The heading has to agree
    // with this order, because DrawLit pairs entry 0 with the plane as given and entry 1 with it
    // turned.
    lighting.darkness[1] = beyond->GetDarkness();
    lighting.lit[1] = beyond->GetLit();
    lighting.boundaryX = boundary->GetX();
    lighting.boundaryY = boundary->GetY();
    lighting.boundaryHeading = heading;
    return lighting;
}

void SwitchOffHeadlight(xDirectX& device, CTrain& vehicle)
{
    // A reference, so the id in the draw state is cleared together with the light. An id of 0
    // means no light, and the device is then left alone.
    int& light = vehicle.GetDrawState().headlight;
    if (light != 0)
        device.DisableLight(light);
    light = 0;
}

void UpdateHeadlight(xDirectX& device, CTrain& vehicle, cTrackDoc* document,
                     const std::array<float, 3>& origin, bool want, bool remove)
{
    // Later checks overrule earlier ones: movement asks for the light, then a departure more than
    // 30 minutes away or bright daylight takes it off again. Daylight does so only when the track
    // under both halves is below the tunnel darkness.
    if (vehicle.GetPrevVehicle() != nullptr)
    {
        want = false;
        remove = true;
    }
    else if (!vehicle.IsStationary() && !remove)
    {
        want = true;
    }
    if (document != nullptr && vehicle.IsWaitingForDeparture())
    {
        int startHour = 0, startMinute = 0;
        vehicle.GetStartTime(startHour, startMinute);
        std::uint8_t hour = 0, minute = 0;
        document->GetClock(hour, minute);
        if (MinutesToStart(startHour, startMinute, hour, minute) > DepartureLightMinutes)
        {
            want = false;
            remove = true;
        }
    }
    if (document != nullptr && document->IsBrightDaylight())
    {
        const VehicleLighting lighting = GetVehicleLighting(vehicle, document);
        if (lighting.darkness[0] < TunnelDarkness && lighting.darkness[1] < TunnelDarkness)
        {
            want = false;
            remove = true;
        }
    }

    int& light = vehicle.GetDrawState().headlight;
    // With neither flag set the light stays as it is: a train that stops keeps the one it has, and
    // one first seen standing gets none. A failed creation leaves 0 and is tried again on a later
    // call.
    if (want && light == 0)
    {
        light = device.CreateLight(gfx::LightType::Spot);
        if (light != 0)
            device.SetLightColours(light, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.2f, 0.2f, 0.2f);
    }
    else if (remove && light != 0)
    {
        SwitchOffHeadlight(device, vehicle);
    }
    if (light == 0)
        return;

    const CTrain::PlanPoint front = vehicle.GetEndPoint(0), rear = vehicle.GetEndPoint(1);
    const double dx = front.x - rear.x, dy = front.y - rear.y;
    const double dz = vehicle.GetBogieHeight(0) - vehicle.GetBogieHeight(1);
    const double half = vehicle.GetVehicleLength() / 2.0;
    double a = std::atan2(dx, dy);
    double x = front.x - origin[0] + std::sin(a) * half, y = front.y - origin[2] + std::cos(a) * half;
    double height = vehicle.GetBogieHeight(0) + 2.0 - origin[1] + dy / 4.0;
    // The beam follows the line of the vehicle and is tipped down by a twentieth of its length: a
    // length of 20 takes 1.0 off the rise between the bogies.
    double dirX = dx, dirHeight = dz - half / 10.0, dirY = dy;

    // An articulated part reaching further ahead carries the light instead.
    const double mx = (front.x + rear.x) / 2.0, my = (front.y + rear.y) / 2.0;
    const double bearing = std::atan2(front.x - mx, front.y - my);
    // The vehicle's own front sets the reach to beat, measured from its middle. A part's end takes
    // over only if it is further out and less than a quarter turn off the front's bearing: against
    // a front at 10, an end 14 ahead wins and one 14 behind is passed over.
    double best = std::hypot(front.x - mx, front.y - my);
    for (const CTrain::Component& component : vehicle.GetComponents())
    {
        const CTrain& part = *component.vehicle;
        for (int end = 0; end < 2; ++end)
        {
            const CTrain::PlanPoint here = part.GetEndPoint(end), other = part.GetEndPoint(1 - end);
            const double reach = std::hypot(here.x - mx, here.y - my);
            if (std::fabs(NormalisedAngle(std::atan2(here.x - mx, here.y - my) - bearing)) >= HalfPi ||
                reach <= best)
                continue;
            best = reach;
            const double partHalf = part.GetVehicleLength() / 2.0;
            const double pdx = here.x - other.x, pdy = here.y - other.y;
            a = std::atan2(pdx, pdy);
            x = here.x - origin[0] + std::sin(a) * partHalf;
            y = here.y - origin[2] + std::cos(a) * partHalf;
            height = part.GetBogieHeight(end) + 2.0 - origin[1] + pdy / 4.0;
            dirX = pdx;
            dirHeight = part.GetBogieHeight(end) - part.GetBogieHeight(1 - end) - partHalf / 10.0;
            dirY = pdy;
        }
    }
    // Done on every call that has a light, as the vehicle and the origin can move between frames.
    // If placing fails, the id is cleared, so a later call can create a new light.
    if (device.PlaceLight(light, x, height, y, dirX, dirHeight, dirY) != gfx::result::Ok)
        SwitchOffHeadlight(device, vehicle);
}

void RenderTrain(CTrackView& view, CTrain& first, bool isPart)
{
    xDirectX* device = view.GetDevice();
    if (device == nullptr)
        return;
    cTrackDoc* document = view.GetDocument();
    const std::array<float, 3>& origin = view.GetRenderOrigin();
    const float drawDistance = static_cast<float>(DisplayRangesInForce.metres[DisplayRanges::Trains]);

    for (CTrain* vehicle = &first; vehicle != nullptr; vehicle = isPart ? nullptr : vehicle->GetNextVehicle())
    {
        float cx = 0, cy = 0, cz = 0;
        vehicle->GetCentre(cx, cy, cz);
        const double distance = std::hypot(cx - origin[0], cy - origin[2]);
        if (distance > drawDistance)
        {
            SwitchOffHeadlight(*device, *vehicle);
            return;
        }
        const Attitude attitude = VehicleAttitude(*vehicle);
        bool visible = view.GetFollowedTrain() == vehicle && vehicle->GetPrevVehicle() == nullptr;
        if (distance > FarRange && !view.LooksStraightDown())
        {
            double tx = 0, ty = 0, tz = 0;
            device->GetCameraTarget(tx, ty, tz);
            const double towards = std::atan2(cx - origin[0], cy - origin[2]);
            // The camera target is used as a direction from the render origin, and a vehicle a
            // quarter turn or more away from it lies behind. The view straight down skips this
            // test, since its plan direction says nothing about what is behind.
            if (std::fabs(NormalisedAngle(towards - std::atan2(tx, tz))) >= HalfPi)
                return;
        }

        xCachedModel* model = ModelOf(*vehicle, *device);
        if (model != nullptr)
        {
            if (!model->GetRoot().HasBoundingBox())
            {
                // A vehicle made of other models takes its box from them.
                xCachedModelMaker maker(*device);
                vehicle->GetLibraryEntry()->ResolveBoundingBox(maker);
            }
            if (!visible)
                visible = IsInView(*vehicle, *device, origin);
            // A vehicle whose body is off screen is still drawn if one of its parts is in view;
            // the search stops at the first.
            for (std::size_t i = 0; !visible && i < vehicle->GetComponents().size(); ++i)
                visible = IsInView(*vehicle->GetComponents()[i].vehicle, *device, origin);
        }
        // Has to run before MakeContext, which copies the texture found here into the context.
        ResolveSkinTexture(*vehicle, *device);
        const cLibraryEntry* stock = vehicle->GetLibraryEntry();
        const float length = vehicle->GetVehicleLength();
        VehicleRenderContext context = MakeContext(*vehicle, view, length);

        if (visible)
        {
            UpdateHeadlight(*device, *vehicle, document, origin, false, false);
            if (model != nullptr)
            {
                xObject& root = model->GetRoot();
                UpdateLabels(root, *vehicle, *device);
                // Placed again even after a view test, because the followed train's leading
                // vehicle skips that test and has not been placed yet.
                PlaceModel(root, *vehicle, origin, attitude);
                const float roll = vehicle->GetDrawState().rollAngle;
                // A reversed vehicle's model is turned by Pi, which would make the same roll lean
                // to the opposite side; the sign change cancels that.
                root.SetExtraRotation(vehicle->IsVehicleReversed() ? -roll : roll);
                // A part takes the lighting of the vehicle that carries it.
                auto* owner = reinterpret_cast<CTrain*>(vehicle->GetModelState().ownerLink);
                const VehicleLighting lighting =
                    GetVehicleLighting(isPart && owner != nullptr ? *owner : *vehicle, document);
                DrawLit(*device, root, context, lighting, origin,
                        isPart && stock != nullptr ? length / 2.0f : 0.0f);
            }
            DrawComponents(view, *vehicle);
        }
        else if (distance <= FarRange)
            UpdateHeadlight(*device, *vehicle, document, origin, false, false);
        else
            SwitchOffHeadlight(*device, *vehicle);
    }
}

// The followed train is held back and drawn after the others. Its pointer is only compared while
// the list is walked, so a followed train that is not in the list is neither drawn nor
// dereferenced here.
void DrawTrains(CTrackView& view, cTrackDoc& document)
{
    CTrain* followed = view.GetFollowedTrain();
    bool followedListed = false;
    for (const std::unique_ptr<CTrain>& train : document.GetTrainList())
    {
        if (train.get() == followed)
        {
            followedListed = true;
            continue;
        }
        RenderTrain(view, *train, false);
    }
    if (followedListed)
        RenderTrain(view, *followed, false);
}
