/*
 * Draws the moving and lit parts of a vehicle model, such as wheels, rods, pantographs, doors,
 * lamps, gauges and cab controls. RenderAnimatedParts goes through the placement records of one
 * section, places the sub-object each one names and hands it to Walk::DrawPart, which works out
 * the pose from the record's kind. Angles, offsets and door openings reach nested parts through
 * the shared VehicleRenderContext, and WorkingValues puts them back afterwards. Hot spots take
 * another path: their corners are projected to the screen and added to the view's list.
 */
#include "render/AnimatedParts.h"

#include "app/TrackDoc.h"
#include "library/PartPlacement.h"
#include "platform/core/SettingsStore.h"
#include "render/CachedModel.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "render/TextTexture.h"
#include "render/TrackView.h"
#include "render/VehicleLabels.h"
#include "render/VehicleRenderContext.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

constexpr double Pi = 3.14159265358979323846;
constexpr std::uint32_t FirstEdgeColour = 0xC8006400;
constexpr std::uint32_t SecondEdgeColour = 0xC8640000;
constexpr std::uint32_t MarkerRestColour = 0xC8000000;
// Sub-objects nest as deep as a model file makes them; one that names
// itself or an ancestor would nest for ever.
constexpr int MaxNesting = 16;
// One count for all walks in progress, raised and lowered by RenderAnimatedParts, so drawing has
// to stay on one thread.
int nesting = 0;

// Record coordinates: x across the vehicle, y along it, z up. The object and device calls take
// height second, which is why y and z change places in calls such as SetPosition(record.x,
// record.z, along).
struct Vec
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// What these three numbers mean depends on the record's kind: an edge for a hot spot, angles for a
// lamp, an arm's length in x for a pantograph arm, travel distances for a sliding door.
Vec SecondPoint(const cPartPlacement& record)
{
    return {record.parameters[0], record.parameters[1], record.parameters[2]};
}

Vec ThirdPoint(const cPartPlacement& record)
{
    return {record.parameters[3], record.parameters[4], record.parameters[5]};
}

// Puts the walk's working values back when one part has been drawn, so
// that its siblings see their common parent's.
class WorkingValues
{
public:
    // Just these four values are saved. A new part kind that changes another field of the context
    // has to restore it itself.
    explicit WorkingValues(VehicleRenderContext& context)
        : context_(context), angle_(context.accumulatedAngle), offset_(context.accumulatedOffset),
          extension_(context.pantographExtension), doorOverride_(context.doorOverride)
    {
    }
    ~WorkingValues()
    {
        context_.accumulatedAngle = angle_;
        context_.accumulatedOffset = offset_;
        context_.pantographExtension = extension_;
        context_.doorOverride = doorOverride_;
    }
    WorkingValues(const WorkingValues&) = delete;
    WorkingValues& operator=(const WorkingValues&) = delete;

private:
    VehicleRenderContext& context_;
    float angle_;
    std::array<double, 3> offset_;
    float extension_;
    std::int16_t doorOverride_;
};

// The followed flag is read from the head of the train but the cab dialog from this very vehicle,
// so a wagon without a dialog adds no hot spots even when its train is followed.
bool IsFollowedWithCabOpen(const CTrain& vehicle)
{
    const CTrain* head = vehicle.GetHead();
    return (head->GetFlags() & CTrain::FollowedByView) != 0 && vehicle.HasCabDialog();
}

// Draws one edge of a hot spot with a marker arrow scaled to its length,
// pointing along it, leaving the world transform as it found it.
void DrawHotspotEdge(xDirectX& device, xObject& marker, const cPartPlacement& record, const Vec& edge,
                     std::uint32_t colour)
{
    const double length = std::sqrt(edge.x * edge.x + edge.y * edge.y + edge.z * edge.z);
    platform::gfx::Device* gfx = device.GetDevice();
    // An edge without length has no direction to point in.
    if (length == 0.0 || gfx == nullptr)
        return;
    const platform::gfx::Matrix saved = gfx->GetTransform(platform::gfx::TransformKind::World);
    const double heading = std::atan2(edge.x, edge.y);
    const double pitch = std::atan2(edge.z, std::hypot(edge.x, edge.y));
    marker.SetRelativeTransform(true);
    // A scale of 1 stands for 5 units, so an edge 10 long gives 2. The marker is then placed at
    // the far end of the edge.
    marker.SetScale(length / 5.0);
    marker.SetPosition(record.x + edge.x, record.z + edge.z, record.y + edge.y)
        ->SetRotation(-pitch, heading, 0.0);
    marker.SetColour(colour);
    marker.Render(-1, nullptr, nullptr, false, 0.0f);
    // The marker object comes from the device and is used again for other edges, so its scale,
    // colour and extra rotation go back to their resting values.
    marker.SetRelativeTransform(false);
    marker.SetScale(1.0);
    marker.SetColour(MarkerRestColour);
    marker.SetExtraRotation(0.0);
    gfx->SetTransform(platform::gfx::TransformKind::World, saved);
}

void RegisterHotspot(xDirectX& device, const cPartPlacement& record, CTrackView& view)
{
    const Vec second = SecondPoint(record);
    const Vec third = ThirdPoint(record);
    // The setting hides the arrows alone; the hot spot below is registered either way.
    if (platform::ProgramSettingsStore().GetInt("General", "ControlMarkers", 1) != 0)
    {
        if (xObject* marker = device.GetMarkerObject(true))
            DrawHotspotEdge(device, *marker, record, second, FirstEdgeColour);
        if (xObject* marker = device.GetMarkerObject(false))
            DrawHotspotEdge(device, *marker, record, third, SecondEdgeColour);
    }
    double screen[3][3] = {};
    // The record's own point and the ends of its two edges. With the record at (1, 2, 3) and a
    // second point of (0.1, 0, 0), the second corner is (1.1, 2, 3).
    const Vec corners[3] = {{record.x, record.y, record.z},
                            {record.x + second.x, record.y + second.y, record.z + second.z},
                            {record.x + third.x, record.y + third.y, record.z + third.z}};
    for (int i = 0; i < 3; ++i)
        device.ModelToScreen(corners[i].x, corners[i].z, corners[i].y, screen[i][0], screen[i][1],
                             screen[i][2]);
    CabHotspot spot;
    // Depth is dropped and fractions are cut toward zero, so 412.8 becomes 412.
    spot.screenX = static_cast<std::int32_t>(screen[0][0]);
    spot.screenY = static_cast<std::int32_t>(screen[0][1]);
    spot.values[0] = static_cast<std::int32_t>(screen[1][0]);
    spot.values[1] = static_cast<std::int32_t>(screen[1][1]);
    spot.values[2] = static_cast<std::int32_t>(screen[2][0]);
    spot.values[3] = static_cast<std::int32_t>(screen[2][1]);
    spot.kind = record.selector;
    spot.extra = record.extra;
    view.GetCabHotspots().Add(spot);
}

// The pin of a rod on its parent part, as (height, across, along).
std::array<double, 3> RodPin(const VehicleRenderContext& context, const cPartPlacement& record, double along)
{
    // The pin is rotated about the parent's origin by the accumulated angle, then moved by the
    // accumulated offset. After a quarter turn, a pin 0.3 along with z 0 lies 0.3 below the
    // parent's offset and level with it along the vehicle.
    const double t = context.accumulatedAngle;
    const auto& [h, c, l] = context.accumulatedOffset;
    return {h - std::sin(t) * along + std::cos(t) * record.z, c + record.x,
            l + std::cos(t) * along + std::sin(t) * record.z};
}

// Selectors -2 and -1 read the document's clock for a minute and an hour hand: half past three
// gives 30 and 3.5. Other selectors are passed to the vehicle. Without a vehicle, or without a
// document for the clock, the value is 0.
double GaugeValue(const VehicleRenderContext& context, int selector)
{
    if (context.vehicle == nullptr)
        return 0.0;
    if (selector == -2 || selector == -1)
    {
        if (context.document == nullptr)
            return 0.0;
        std::uint8_t hour = 0, minute = 0, second = 0;
        context.document->GetClockHMS(hour, minute, second);
        return selector == -2 ? minute : hour + minute / 60.0;
    }
    return context.vehicle->GetParam(selector);
}

// Returns how far a hinged door is open, from 0 to 100 unless an override says otherwise. The
// vehicle's random number and the door's identity together decide whether this door opens and how
// late, so the result stays the same from frame to frame while those two do.
double HingedDoorOpening(const VehicleRenderContext& context, const cPartPlacement& record, int identity)
{
    const int side = record.selector == 0 ? 0 : 1;
    double opening = 0.0;
    if (context.vehicle != nullptr)
    {
        // Kept to 16 bits without a sign, so that the shift and the remainder below work on a
        // value that is not negative.
        const int halt = static_cast<std::uint16_t>(context.vehicle->GetRandomNumber());
        const int shifted = halt >> ((identity >> 6) & 15);
        const double progress = context.doorProgress * 10.0;
        // A door whose two chosen bits are both 0 stays shut. The others wait for up to 899 steps
        // of a progress scaled by 10: at progress 50 a delay of 420 gives 80, and at 100 even the
        // longest delay leaves 101, which is clamped to 100.
        if ((shifted & 3) != 0 && progress > 0.0)
            opening = progress - ((halt ^ identity) % 900);
    }
    opening = std::clamp(opening, 0.0, 100.0);
    if (!context.doorsOpen[side])
        opening = 0.0;
    // An override of 0 or more wins even over a closed side. DoorSet stores its own opening there,
    // so hinged doors nested in it open equally far.
    if (context.doorOverride >= 0)
        opening = context.doorOverride;
    return opening;
}

// Holds what one record's drawing needs. It keeps references and is built anew for each record, so
// it must not outlive the loop step that made it.
struct Walk
{
    const xCachedModel& model;
    // The object whose records are walked.
    const xObject& walked;
    xDirectX& device;
    VehicleRenderContext& context;
    int alpha;
    bool partFlag;

    // Passes on the same context, so whatever DrawPart has just stored in it reaches the parts
    // nested in this one.
    void Draw(xObject& part, bool flag) const { part.Render(alpha, &context, &model.GetRoot(), flag, 0.0f); }

    void DrawLamp(xObject& part, const cPartPlacement& record, double along, bool turned) const
    {
        const int kind = record.kind;
        const int fill = device.GetFillLight();
        const int darkness = device.GetDarkness();
        const std::string texts = walked.IsLabelObject() ? part.CollectLabelTexts() : std::string();
        if (!texts.empty())
        {
            // Number boards show the vehicle's own values; without a vehicle
            // the text texture is made once and kept.
            if (context.vehicle)
                part.SetLabelTexture(VehicleLabelTexture(device, *context.vehicle, texts));
            else if (part.GetLabelTexture() < 1)
                part.SetLabelTexture(MakeTextTexture(device, texts));
        }
        const bool shown = IsLampShown(kind, context.vehicle, context.reversed, record.y, context.length);
        // Fill light and darkness belong to the device, so they are set before the part is drawn
        // and put back below; otherwise whatever is drawn next would be lit like a lamp.
        if (kind == cPartPlacement::IncludeLit || (shown && kind == cPartPlacement::Headlight))
        {
            device.SetFillLight(100);
            device.SetDarkness(0);
        }
        else if (shown && kind == cPartPlacement::Taillight)
        {
            device.SetFillLight(180);
            device.SetDarkness(0);
        }
        if (shown)
        {
            const Vec second = SecondPoint(record);
            part.SetPosition(record.x, record.z, along)
                ->SetRotation(second.x, second.z + (turned ? Pi : 0.0), second.y);
            Draw(part, turned ? !partFlag : partFlag);
        }
        // RotatedInclude leaves both light settings alone, so it has nothing to put back.
        if (kind != cPartPlacement::RotatedInclude)
        {
            device.SetFillLight(fill);
            device.SetDarkness(darkness);
        }
    }

    void DrawPart(xObject& part, const cPartPlacement& record, double along, double walkedTurn,
                  int identity) const
    {
        const bool turned = record.reversed != 0;
        const Vec second = SecondPoint(record);
        const Vec third = ThirdPoint(record);
        const double half = context.length / 2.0;
        // Stands ahead of the switch so that the parent's values are saved before any case changes
        // them, and restored after the part is drawn.
        WorkingValues restore(context);
        switch (record.kind)
        {
        case cPartPlacement::Bogie:
        {
            // The turn already given to the walked object is taken off first. Bogies at the two
            // ends then turn opposite ways: with a at 0.05, running forward and not turned, one at
            // along >= 0 gets 0.05 + Pi and one behind the middle gets -0.05 + Pi.
            const double a = context.bogieAngle - walkedTurn;
            double turn = 0.0;
            if (along >= 0.0)
                turn = context.reversed ? -a + (turned ? Pi : 0.0) : a + (turned ? 0.0 : Pi);
            else
                turn = context.reversed ? a + (turned ? Pi : 0.0) : -a + (turned ? 0.0 : Pi);
            part.SetPosition(record.x, record.z, along)->SetRotation(0.0, turn, 0.0);
            Draw(part, along >= 0.0 ? partFlag != turned : turned);
            break;
        }
        case cPartPlacement::Wheel:
        {
            // The wheel's turn and position are added to the context before it is drawn, because
            // rods nested in it work out their pins from them.
            const double angle = WheelAngle(context.distance, second.x, second.y, partFlag);
            context.accumulatedOffset[0] += record.z;
            context.accumulatedOffset[1] += record.x;
            context.accumulatedOffset[2] += along;
            context.accumulatedAngle += static_cast<float>(angle);
            part.SetPosition(record.x, record.z, along)->SetRotation(angle, 0.0, 0.0);
            Draw(part, partFlag);
            break;
        }
        case cPartPlacement::Motion1:
            // Turning back by the whole accumulated angle keeps the part level while its parent
            // carries it round. The sum is then 0, so parts nested in it start from level too.
            part.SetPosition(record.x, record.z, along)->SetRotation(-context.accumulatedAngle, 0.0, 0.0);
            context.accumulatedAngle = 0.0f;
            Draw(part, partFlag);
            break;
        case cPartPlacement::Motion2:
        case cPartPlacement::Motion3:
        {
            // Both rod kinds find the absolute angle f from the pin to the rod's other end, then
            // rotate by f - t, because the parent has already turned the part by t. The pin and f
            // are stored for a further rod hung on this one.
            const double t = context.accumulatedAngle;
            const auto [py, px, pz] = RodPin(context, record, along);
            double f = 0.0;
            if (record.kind == cPartPlacement::Motion2)
            {
                const RodEnd end = SolveRodEnd(py, pz, second.x, second.z, second.z * half + second.y);
                f = -std::atan2(end.height - py, end.along - pz);
            }
            else
            {
                // Aims at a fixed point, with second.z its height and second.y its distance from
                // the vehicle's end. From a pin at height 0.5 and along 1 to a point at height 0.5
                // and along 3, atan2(0, -2) + Pi is a full turn, so the rod lies level.
                f = std::atan2(second.z - py, pz - (second.y - half)) + Pi;
            }
            context.accumulatedOffset = {py, px, pz};
            context.accumulatedAngle = static_cast<float>(f);
            part.SetPosition(record.x, record.z, along)->SetRotation(f - t, 0.0, 0.0);
            Draw(part, partFlag);
            break;
        }
        case cPartPlacement::Pantograph:
        {
            // Reversing swaps which raise value and which wire height belong to each end.
            const int r = context.reversed ? 1 : 0;
            const auto& w = context.wireHeights;
            const int raise = context.pantographRaise[record.y <= half ? 1 - r : r];
            // A vehicle of length 0 would otherwise divide by zero.
            const double length = context.length != 0.0f ? context.length : 1.0;
            // The wire height is interpolated between the two ends, less the pantograph's own
            // height, and scaled by the raise in percent. With length 20, y 15, wire heights 6 and
            // 5.6, z 4 and not reversed, that is -0.4 * 5 / 20 + 6 - 4 = 1.9, or 0.95 at a raise
            // of 50.
            context.pantographExtension = static_cast<float>(
                raise * ((w[1 - r] - w[r]) * (context.length - record.y) / length + w[r] - record.z) / 100.0);
            context.accumulatedAngle = 0.0f;
            part.SetPosition(record.x, record.z, along)->SetRotation(0.0, turned ? Pi : 0.0, 0.0);
            Draw(part, partFlag);
            break;
        }
        case cPartPlacement::PanArm:
        {
            // An arm too short for the wire stretches as far as it goes.
            const double a = second.x == 0.0
                                 ? 0.0
                                 : -std::asin(std::clamp(context.pantographExtension / second.x, -1.0, 1.0));
            // The context holds the absolute angle of the arm above, so the part turns by the
            // difference. At an extension of 1 an arm of length 2 stands at -30 degrees; one of
            // length -2 nested in it needs +30 and so turns by 60.
            part.SetPosition(record.x, record.z, along)->SetRotation(a - context.accumulatedAngle, 0.0, 0.0);
            context.accumulatedAngle = static_cast<float>(a);
            Draw(part, partFlag);
            break;
        }
        case cPartPlacement::Door:
        {
            const DoorOffset offset = SlidingDoorOffset(context, record.selector, second.x, second.y);
            part.SetPosition(record.x + offset.across, record.z, along + offset.along)
                ->SetRotation(0.0, turned ? Pi : 0.0, 0.0);
            Draw(part, partFlag);
            break;
        }
        case cPartPlacement::IncludeLit:
        case cPartPlacement::RotatedInclude:
        case cPartPlacement::Headlight:
        case cPartPlacement::Taillight:
            DrawLamp(part, record, along, turned);
            break;
        case cPartPlacement::Gauge:
        {
            const double v = GaugeValue(context, record.selector);
            const double flip = partFlag ? Pi : 0.0;
            // The third point is the rest angle and the second the turn for each unit of value: at
            // 0.1 a unit, a value of 5 moves the needle 0.5 radians from rest, in the negative
            // direction.
            part.SetPosition(record.x, record.z, along)
                ->SetRotation(-third.x - v * second.x + flip, -third.z - v * second.z + flip,
                              -third.y - v * second.y + flip);
            Draw(part, partFlag);
            break;
        }
        case cPartPlacement::Tilt:
        case cPartPlacement::Suspend:
        {
            double extra = 0.0;
            if (context.vehicle != nullptr)
            {
                // Tilt reads the first rotation value; Suspend reads the second unless its record
                // is turned.
                const bool first = record.kind == cPartPlacement::Tilt || turned;
                extra = context.rotationValues[first ? 0 : 1];
            }
            const double turn = turned && context.vehicle != nullptr ? Pi : 0.0;
            part.SetPosition(record.x, record.z, along)
                ->SetRotation(second.x, second.y + turn, second.z + extra);
            Draw(part, turned ? !partFlag : partFlag);
            break;
        }
        case cPartPlacement::HeadObject:
        case cPartPlacement::TailObject:
        case cPartPlacement::Driver:
        {
            // These parts borrow the lamp rules: a tail object shows where a taillight would, a
            // head object or driver where a headlight would.
            const int shownAs = record.kind == cPartPlacement::TailObject ? cPartPlacement::Taillight
                                                                          : cPartPlacement::Headlight;
            bool shown = IsLampShown(shownAs, context.vehicle, context.reversed, record.y, context.length);
            // The driver's figure is left out while the view follows this vehicle from either of
            // its cabs.
            if (record.kind == cPartPlacement::Driver && context.view != nullptr &&
                context.view->GetFollowedTrain() == context.vehicle && context.vehicle != nullptr)
            {
                const int mode = context.view->GetCabViewMode();
                shown = shown && mode != ViewCamera::Cab && mode != ViewCamera::SecondCab;
            }
            if (!shown)
                break;
            part.SetPosition(-record.x, record.z, along)
                ->SetRotation(second.x, second.z + (turned ? Pi : 0.0), second.y);
            Draw(part, turned ? !partFlag : partFlag);
            break;
        }
        case cPartPlacement::DoorSet:
        {
            const double opening = HingedDoorOpening(context, record, identity);
            context.doorOverride = static_cast<std::int16_t>(opening);
            // The second point's x is the full swing in degrees: an opening of 80 with a swing of
            // 90 gives 72 degrees, about 1.257 radians. Nested doors get the opening cut to a
            // whole number, while this angle keeps the fraction.
            const double angle = opening / 100.0 * second.x * Pi / 180.0;
            part.SetPosition(record.x, record.z, along)->SetRotation(0.0, angle + (turned ? Pi : 0.0), 0.0);
            Draw(part, partFlag);
            break;
        }
        case cPartPlacement::Control:
        {
            const double v = context.vehicle != nullptr ? context.vehicle->GetControl(record.selector) : 0.0;
            // Runs from second.x at a setting of 0 to second.y at 100: limits of -0.5 and 0.5 give
            // 0.25 at 75. The letter in extra picks the axis to turn about; 'b' slides the part
            // along the second point instead.
            const double a = second.x + (second.y - second.x) * v / 100.0;
            switch (record.extra)
            {
            case 'b':
                part.SetPosition(v * second.x / 100.0 + record.x, v * second.z / 100.0 + record.z,
                                 v * second.y / 100.0 + along)
                    ->SetRotation(0.0, turned ? Pi : 0.0, 0.0);
                break;
            case 'x':
                part.SetPosition(record.x, record.z, along)->SetRotation(a, turned ? 0.0 : Pi, 0.0);
                break;
            case 'y':
                part.SetPosition(record.x, record.z, along)->SetRotation(0.0, 0.0, a);
                break;
            case 'z':
                part.SetPosition(record.x, record.z, along)->SetRotation(0.0, turned ? a : a + Pi, 0.0);
                break;
            default:
                part.SetRotation(0.0, 0.0, 0.0);
                break;
            }
            Draw(part, partFlag);
            break;
        }
        case cPartPlacement::Indicator:
            // A panel light: without a vehicle, or with a value below 1, nothing is drawn.
            if (context.vehicle == nullptr || context.vehicle->GetParam(record.selector) < 1.0f)
                break;
            part.SetPosition(record.x, record.z, along)
                ->SetRotation(partFlag ? Pi : 0.0, partFlag ? Pi : 0.0, partFlag ? Pi : 0.0);
            Draw(part, partFlag);
            break;
        default:
            // Trolley poles, hot spots and unknown kinds are placed only.
            break;
        }
    }
};

} // namespace

// A headlight needs no vehicle in front and a taillight none behind, and the reversed flag swaps
// the end that counts. On a vehicle 20 long running forward, a headlight at y 18 shows and one at
// y 2 does not; reversed, it is the other way round. Other kinds, and lamps drawn without a
// vehicle, are shown.
bool IsLampShown(int kind, const CTrain* vehicle, bool reversed, double y, double length)
{
    const double half = length / 2.0;
    if (kind == cPartPlacement::Headlight)
    {
        if (vehicle == nullptr)
            return true;
        if (vehicle->GetPrevVehicle() != nullptr)
            return false;
        return y <= half ? reversed : !reversed;
    }
    if (kind == cPartPlacement::Taillight)
    {
        if (vehicle == nullptr)
            return true;
        if (vehicle->GetNextVehicle() != nullptr)
            return false;
        return y >= half ? reversed : !reversed;
    }
    return true;
}

// The door first moves outward, finishing at progress 25, and starts to slide at 20, so the two
// movements overlap briefly. At progress 22 it is 88 percent out and 2.5 percent along; at 60 it
// is fully out and halfway along. Side 0 moves out the opposite way, and a closed side gives no
// offset at all.
DoorOffset SlidingDoorOffset(const VehicleRenderContext& context, int side, double pushOut, double slide)
{
    const int index = side == 0 ? 0 : 1;
    if (!context.doorsOpen[index])
        return {};
    const double progress = context.doorProgress;
    const double out = std::min(progress, 25.0) * 100.0 / 25.0;
    const double along = std::max(progress - 20.0, 0.0) * 100.0 / 80.0;
    DoorOffset offset{out / 100.0 * pushOut, along / 100.0 * slide};
    if (side == 0)
        offset.across = -offset.across;
    return offset;
}

// A negative section walks the model's own placements; any other must be a valid index into its
// sub-objects. The context may be null, and then the parts are placed but not drawn.
void RenderAnimatedParts(const xCachedModel& model, int section, const xObject& walked, int alpha,
                         VehicleRenderContext* context, bool partFlag)
{
    const auto& records = section < 0 ? model.GetPlacements() : model.GetSubObjects()[section].placements;
    if (records.empty() || nesting >= MaxNesting)
        return;
    // Lowers the count on leaving the function, also when drawing throws; a count left too high
    // would in time stop parts from being drawn.
    struct Nested
    {
        Nested() { ++nesting; }
        ~Nested() { --nesting; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
    } nested;
    xDirectX& device = walked.GetDirectX();
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const cPartPlacement& record = records[i].record;
        // Comes before the lookup below, so a hot spot is registered even when its record names no
        // sub-object.
        if (record.kind == cPartPlacement::Hotspot && context != nullptr && context->vehicle != nullptr &&
            context->view != nullptr && IsFollowedWithCabOpen(*context->vehicle))
            RegisterHotspot(device, record, *context->view);
        xObject* part = model.FindSubObject(record.name);
        if (part == nullptr)
            continue;
        part->SetPosition(record.x, record.z, record.y);
        if (context == nullptr)
            continue;
        // Top-level records measure y from one end of the vehicle, while drawing needs it from the
        // middle: on a length of 20, y 15 becomes 5. Records of a sub-object keep their own y.
        const double along = section < 0 ? record.y - context->length / 2.0 : record.y;
        const Walk walk{model, walked, device, *context, alpha, partFlag};
        // The last argument tells hinged doors apart: record 3 of section 0 gets 259 and record 3
        // of section -1 gets 3. Numbers stay distinct as long as a section has no more than 256
        // records.
        walk.DrawPart(*part, record, along, walked.GetRotation(1), static_cast<int>(i) + (section + 1) * 256);
    }
}
