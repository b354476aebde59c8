/*
 * Turns the geometry of the followed vehicle and the view's camera settings into an eye, a viewing
 * direction and a roll. UpdateViewCamera copies the settings, Place picks a method by camera mode,
 * and the result goes back to the view. Positions are worked out as plan x, plan y and height, and
 * reordered at the end by Placed. Two things last between placements: the lineside repick
 * distance, shared by all vehicles, and the smoothed chase heading, kept in each vehicle's draw
 * state.
 */
#include "render/TrainCamera.h"

#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "platform/core/Random.h"
#include "render/Device.h"
#include "render/TrackView.h"
#include "trains/Train.h"

#include <cmath>

namespace
{

constexpr double CameraHalfPi = 1.5707963267948966;
constexpr double CameraPi = 3.14159265358979323846;
// The chase camera of a reversed vehicle looks back along the train.
constexpr double ReversedChaseTurn = 3.141;
constexpr int TiltingParameter = 9;
constexpr int FootplatePosition = 0;
constexpr int FootplateHeight = 3;
constexpr float LinesideRange = 500.0f;
constexpr float LinesideSpotDistance = 400.0f;
constexpr float NodeSearchRadius = 2.0f;

// Height is z here, while the placement arrays hold it in the middle, so a Plan should reach them
// through Placed.
struct Plan
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A road vehicle out in the other lane, overtaking, keeps the camera on
// itself: its ends stay on its own lane's track.
constexpr float OvertakingOffset = 0.05f;

Plan Centre(const CTrain& vehicle)
{
    const CTrain::PlanPoint front = vehicle.GetEndPoint(0), rear = vehicle.GetEndPoint(1);
    Plan centre{(front.x + rear.x) / 2.0, (front.y + rear.y) / 2.0,
                (vehicle.GetBogieHeight(0) + vehicle.GetBogieHeight(1)) / 2.0};
    const double offset = vehicle.GetLateralOffset();
    if (vehicle.IsRoadVehicle() && offset > OvertakingOffset)
    {
        const double heading = vehicle.GetHeading();
        // Heading 0 points along plan y, so the sideways step is (cos, -sin): at heading 0 an
        // offset of 3 adds 3 to x and leaves y alone.
        centre.x += std::cos(heading) * offset;
        centre.y -= std::sin(heading) * offset;
    }
    return centre;
}

// Heading from the rear bogie to the front one, and the pitch between them.
void BogieAttitude(const CTrain& vehicle, double& heading, double& pitch)
{
    const CTrain::PlanPoint front = vehicle.GetBogiePoint(0), rear = vehicle.GetBogiePoint(1);
    const double dx = front.x - rear.x, dy = front.y - rear.y;
    // The arguments run x before y so that 0 means along plan y and a quarter turn along plan x,
    // as the sin/cos pairs below expect.
    heading = std::atan2(dx, dy);
    pitch = std::atan2(vehicle.GetBogieHeight(0) - vehicle.GetBogieHeight(1), std::hypot(dx, dy));
}

TrainCameraPlacement Placed(const Plan& eye, const Plan& direction, float roll, int mode)
{
    TrainCameraPlacement placement;
    placement.eye = {float(eye.x), float(eye.z), float(eye.y)};
    placement.direction = {float(direction.x), float(direction.z), float(direction.y)};
    placement.roll = roll;
    placement.mode = mode;
    return placement;
}

// The height of the ground under a lineside spot: the track node there, else
// the terrain, else the train's own height.
double GroundHeight(cTrackDoc* document, double x, double y, double trainHeight)
{
    if (document == nullptr)
        return trainHeight;
    // The node comes first because track may lie above or below the terrain around it.
    if (const cNode* node = document->FindNearestNode(float(x), float(y), NodeSearchRadius))
        return node->GetHeight();
    float terrain = 0.0f;
    if (document->GetTerrainHeight(float(x), float(y), terrain))
        return terrain;
    return trainHeight;
}

} // namespace

TrainCamera& ProgramTrainCamera()
{
    // Made at the first call and kept, so the repick distance carries over from one placement to
    // the next.
    static TrainCamera camera;
    return camera;
}

TrainCameraPlacement TrainCamera::Place(CTrain& vehicle, int partMode, const TrainCameraView& view,
                                        cTrackDoc* document)
{
    const int mode = view.mode;
    // The cab and mode 7 views move to the vehicle named as the cab vehicle. The test against the
    // vehicle itself ends the recursion when that vehicle names itself.
    if (vehicle.GetCabVehicle() != nullptr && vehicle.GetCabVehicle() != &vehicle && (mode == 0 || mode == 7))
        return Place(*vehicle.GetCabVehicle(), 0, view, document);

    const Plan centre = Centre(vehicle);
    switch (mode)
    {
    case 0:
    case 10:
        return PlaceInCab(vehicle, partMode, view, document);
    case 2:
    case 6:
        // Looks straight down: with the centre at height 5 and a distance of 25, the eye is at 30.
        return Placed({centre.x, centre.y, centre.z + view.distance}, {0.0, 0.0, -100.0}, 0.0f, mode);
    case 3:
        if (vehicle.GetNextVehicle() != nullptr)
        {
            CTrain* last = &vehicle;
            while (last->GetNextVehicle() != nullptr)
                last = last->GetNextVehicle();
            // The recursion goes one level deep, since the last vehicle has no next one and falls
            // through to the chase view below.
            return Place(*last, 0, view, document);
        }
        return PlaceChasing(vehicle, view, document);
    case 4:
    case 5:
    {
        TrainCameraPlacement placement;
        // Mode 5 comes back as 4, so its forced new spot is chosen once and not at every
        // placement.
        placement.mode = 4;
        placement.eye = view.eye;
        const std::array<float, 3> target{float(centre.x), float(centre.z + 2.0), float(centre.y)};
        const double distance = std::hypot(target[0] - view.eye[0], target[2] - view.eye[2]);
        // Beyond the range a new spot is chosen only if the train is also farther off than the
        // stored distance. With 600 stored, 590 keeps the spot and stores 590; 595 next time means
        // the train is receding and picks a new one.
        if (mode == 5 || (distance > LinesideRange && distance > repickDistance_))
        {
            ChooseLinesideSpot(vehicle, target, placement, document, mode == 4);
            return placement;
        }
        repickDistance_ = float(distance);
        // The eye stays where it is between picks; only the direction turns after the train.
        placement.direction = {target[0] - view.eye[0], target[1] - view.eye[1], target[2] - view.eye[2]};
        return placement;
    }
    default:
        return PlaceChasing(vehicle, view, document);
    }
}

// Tries three sources in turn: a footplate position, a cab in an articulated part, then the
// vehicle's own cab point. partMode is 1 when the vehicle is such a part, which changes how the
// cab point is measured.
TrainCameraPlacement TrainCamera::PlaceInCab(CTrain& vehicle, int partMode, const TrainCameraView& view,
                                             cTrackDoc* document)
{
    const Plan centre = Centre(vehicle);
    cLibraryEntry* stock = vehicle.GetLibraryEntry();
    const double length = stock != nullptr ? stock->GetLength() : vehicle.GetVehicleLength();
    const bool reversed = vehicle.IsVehicleReversed();
    double heading = 0.0, pitch = 0.0;
    BogieAttitude(vehicle, heading, pitch);

    if (stock != nullptr && stock->hasFootplate != 0)
    {
        const CTrain::PlanPoint front = vehicle.GetEndPoint(0), rear = vehicle.GetEndPoint(1);
        double h = std::atan2(double(front.x) - rear.x, double(front.y) - rear.y);
        // A NaN heading would spread through every sine and cosine into the eye.
        if (std::isnan(h))
            h = 0.0;
        const double lpos = stock->GetFootplateValue(FootplatePosition);
        // Turns a distance from the vehicle's end into one from its centre: 4 on a length of 20
        // gives -6, or 6 when reversed.
        const double along = reversed ? length / 2.0 - lpos : lpos - length / 2.0;
        const double across = view.headOffset;
        const double height = stock->GetFootplateValue(FootplateHeight);
        const Plan eye{centre.x + std::sin(h) * along + std::sin(h + CameraHalfPi) * across,
                       centre.y + std::cos(h) * along + std::cos(h + CameraHalfPi) * across,
                       centre.z + height + std::sin(pitch) * along};
        return Placed(eye, {std::sin(h + view.yaw), std::cos(h + view.yaw), std::sin(pitch + view.pitch)},
                      0.0f, view.mode);
    }

    if (stock != nullptr && stock->hasCab == 0)
    {
        // The cab is in the articulated part nearest the front.
        CTrain* cabPart = nullptr;
        double best = -100.0;
        for (const CTrain::Component& component : vehicle.GetComponents())
        {
            const cLibraryEntry* partStock =
                component.vehicle ? component.vehicle->GetLibraryEntry() : nullptr;
            if (partStock == nullptr || partStock->hasCab == 0)
                continue;
            // Reversing swaps which end counts as the front: offset 15 on a length of 20 gives 5,
            // or -5 when reversed. On a tie the earlier part stays.
            const double forward =
                reversed ? length / 2.0 - component.offset : component.offset - length / 2.0;
            if (forward > best)
            {
                best = forward;
                cabPart = component.vehicle.get();
            }
        }
        // The chosen part has a cab of its own, so the call does not search again. Without such a
        // part the vehicle's own cab point is used.
        if (cabPart != nullptr)
            return PlaceInCab(*cabPart, 1, view, document);
    }

    // Points 0 and 1 serve the reversed and forward cab, and mode 10 uses 2 and 3 in the same
    // order.
    const int point = (reversed ? 0 : 1) + (view.mode == 10 ? 2 : 0);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (stock != nullptr)
        stock->GetCabPoint(point, x, y, z);
    double across = x, along = y;
    if (reversed)
    {
        // A part's point is already measured from its centre, so only the sign turns. A whole
        // vehicle's is measured from its end: 18 on a length of 20 gives -8 reversed and 8
        // forward.
        along = partMode == 1 ? -along : length / 2.0 - along;
        across = -across;
    }
    else if (partMode == 0)
    {
        along -= length / 2.0;
    }

    double roll = vehicle.GetDrawState().rollAngle;
    // Tilt counts only for stock that has this parameter set, and is added to the roll before the
    // cab point is turned.
    if (stock != nullptr && stock->GetParam(TiltingParameter, 0.0f) != 0.0f)
        roll += vehicle.GetModelState().tiltAngle;
    // Turns the cab point about the vehicle's long axis, so the eye leans with the body and does
    // not stay upright inside it.
    const double turnedAcross = across * std::cos(roll) - z * std::sin(roll);
    const double turnedUp = z * std::cos(roll) + across * std::sin(roll);
    const double h = heading, p = pitch;
    // Pitch shortens the step along the vehicle and carries the raised eye backwards on a climb.
    // The view's own yaw and pitch turn only the direction, so looking round does not move the
    // eye.
    const Plan eye{centre.x + std::sin(h) * along * std::cos(p) - std::sin(h) * turnedUp * std::sin(p) +
                       std::sin(h + CameraHalfPi) * turnedAcross,
                   centre.y + std::cos(h) * along * std::cos(p) - std::cos(h) * turnedUp * std::sin(p) +
                       std::cos(h + CameraHalfPi) * turnedAcross,
                   centre.z + turnedUp + std::sin(p) * along};
    return Placed(eye,
                  {std::sin(h + view.yaw) * std::cos(p), std::cos(h + view.yaw) * std::cos(p),
                   std::sin(p + view.pitch)},
                  float(roll), view.mode);
}

TrainCameraPlacement TrainCamera::PlaceChasing(CTrain& vehicle, const TrainCameraView& view,
                                               cTrackDoc* document)
{
    const CTrain::PlanPoint front = vehicle.GetEndPoint(0), rear = vehicle.GetEndPoint(1);
    const double a = std::atan2(double(front.x) - rear.x, double(front.y) - rear.y);
    // A reference into the vehicle's state: each call moves the average on, so an extra call in a
    // tick makes the camera turn faster.
    float& smoothed = vehicle.GetDrawState().smoothedHeading;
    // Keeps the average from swinging the long way round at +-pi.
    if (a > CameraHalfPi && smoothed < -CameraHalfPi)
        smoothed += float(2.0 * CameraPi);
    if (a < -CameraHalfPi && smoothed > CameraHalfPi)
        smoothed -= float(2.0 * CameraPi);
    // Closes an eleventh of the gap each time: from 0 towards 1.1 gives 0.1. With -3.1 stored and
    // 3.1 measured, the turn above makes it 3.18 first, so the result is about 3.175 and not near
    // -2.5.
    smoothed = float((10.0 * smoothed + a) / 11.0);

    double b = smoothed - view.yaw;
    if (vehicle.IsVehicleReversed())
        b += ReversedChaseTurn;
    const double d = view.distance;
    const Plan target{front.x, front.y, vehicle.GetBogieHeight(0) + 1.0};
    // With no pitch and a distance of 25 the eye is 25 behind the front end and 3 above the bogie,
    // looking down at a target 1 above it. A negative pitch raises it.
    Plan eye{front.x - std::sin(b) * d, front.y - std::cos(b) * d,
             vehicle.GetBogieHeight(0) + 3.0 - std::sin(view.pitch) * d};
    float ground = 0.0f;
    if (document != nullptr && document->GetTerrainHeight(float(eye.x), float(eye.y), ground) &&
        eye.z < ground + 1.0)
        eye.z = ground + 1.0;
    // The direction is taken after the lift over the terrain, so the camera still points at the
    // target.
    return Placed(eye, {target.x - eye.x, target.y - eye.y, target.z - eye.z}, 0.0f, view.mode);
}

// On entry placement.eye must hold the old eye, which sets the side to step to; it is overwritten
// at the end.
void TrainCamera::ChooseLinesideSpot(CTrain& vehicle, const std::array<float, 3>& target,
                                     TrainCameraPlacement& placement, cTrackDoc* document,
                                     bool clampToTerrain)
{
    const double cx = target[0], cy = target[2];
    int chosen = 0;
    for (int i = 7; i >= 1; --i)
    {
        const CTrain::PlanPoint point = vehicle.GetPathHistory(i);
        const double distance = std::hypot(point.x - cx, point.y - cy);
        if (distance > LinesideSpotDistance)
        {
            // Takes the slot after the first one found too far off, counting down: if 7 and 6 are
            // within the distance and 5 is not, 6 is used. If none is too far, slot 0 is used and
            // the repick distance stays as it was.
            chosen = i + 1;
            repickDistance_ = float(distance + 50.0);
            break;
        }
    }
    const CTrain::PlanPoint spot = vehicle.GetPathHistory(chosen);
    // Runs from -1 to just under 1, the sign choosing the side: a remainder of 250 gives -0.5.
    const double r = (platform::ProgramRandom().Next() % 1000) / 500.0 - 1.0;
    // Taking 2 off undoes the height Place added to the target, leaving the train's own height as
    // the last resort.
    const double ground = GroundHeight(document, spot.x, spot.y, target[1] - 2.0);

    // At right angles to the line from the old eye to the spot; scaled below to at most 10 either
    // way.
    const double ox = spot.y - placement.eye[2], oy = -(spot.x - placement.eye[0]);
    const double length = std::hypot(ox, oy);
    // A spot right under the old eye has no side to step to.
    const double scale = length > 0.0 ? 10.0 * r / length : 0.0;
    const double offsetX = ox * scale, offsetY = oy * scale;
    const double x = spot.x + offsetX, y = spot.y + offsetY;
    // The nearer the track, the higher the eye: 30 above ground with no side step, 3 with a step
    // of 9.
    double height = 30.0 / (std::hypot(offsetX, offsetY) + 1.0) + ground;
    float terrain = 0.0f;
    if (clampToTerrain && document != nullptr && document->GetTerrainHeight(float(x), float(y), terrain) &&
        height < terrain + 1.0)
        height = terrain + 1.0;
    placement.eye = {float(x), float(height), float(y)};
    placement.direction = {float(cx - x), float(target[1] - height), float(cy - y)};
}

void UpdateViewCamera(CTrackView& view, CTrain& vehicle)
{
    // Compares the vehicle itself, so another vehicle of the same train does not move the camera.
    if (view.GetFollowedTrain() != &vehicle)
        return;
    // This placement takes up whatever the camera keys changed.
    CameraChanged = false;
    const ViewCamera& camera = view.GetCamera();
    TrainCameraView state;
    state.mode = camera.mode;
    // A model with a look range turns its cab view by an angle of its own.
    const cLibraryEntry* stock = vehicle.GetLibraryEntry();
    const bool lookRange = camera.IsCabMode() && stock != nullptr && stock->hasLookRange != 0;
    state.yaw = lookRange ? camera.cabLookAngle : camera.yaw;
    state.pitch = camera.pitch;
    state.distance = camera.distance;
    state.headOffset = camera.headOffset;
    state.eye = camera.eye;
    const TrainCameraPlacement placement = ProgramTrainCamera().Place(vehicle, 0, state, view.GetDocument());
    // Stores the mode before the tilt below asks for it, and keeps mode 5 from picking again at
    // the next placement.
    if (placement.mode != camera.mode)
        view.SetCabViewMode(placement.mode);
    // Other views set the tilt to 0, or the roll of the last cab view would remain.
    if (xDirectX* device = view.GetDevice())
        device->SetCameraTilt(view.GetCamera().IsCabMode() ? placement.roll : 0.0);
    view.SetCamera(placement.eye[0], placement.eye[1], placement.eye[2], placement.direction[0],
                   placement.direction[1], placement.direction[2]);
}
