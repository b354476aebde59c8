/*
 * Places a held train on a straight line through a table's centre and shares a tick's seconds out
 * between the stages that move it. Angles are in radians from the y axis towards x, so sine gives
 * the x part and cosine the y part. PlaceTrainOnLine works out positions afresh on each call,
 * while MoveTrainAlong adds to what the vehicles already hold. The functions that take seconds
 * lower them by the time spent, so a caller can chain them within one tick.
 */
#include "features/TableMotion.h"

#include "network/Link.h"
#include "network/Node.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr int EndsPerNode = 2;
constexpr int SlotsPerEnd = 4;

struct LinePoint
{
    float x;
    float y;
};

// The point `distance` along the line.
LinePoint Along(float x, float y, double angle, float distance)
{
    return {x + static_cast<float>(std::sin(angle)) * distance,
            y + static_cast<float>(std::cos(angle)) * distance};
}

// Front end at `front`, the bogies inside the overhang.
void PlaceVehicle(CTrain& vehicle, float x, float y, double angle, float front, float length, float wheelbase)
{
    // A vehicle 20 long with a wheelbase of 14 overhangs by 3: with its front at 10, the bogies
    // stand at 7 and -7 and the rear end at -10.
    const float overhang = (length - wheelbase) / 2.0f;
    const LinePoint frontEnd = Along(x, y, angle, front);
    const LinePoint rearEnd = Along(x, y, angle, front - length);
    const LinePoint frontBogie = Along(x, y, angle, front - overhang);
    const LinePoint rearBogie = Along(x, y, angle, front - overhang - wheelbase);
    vehicle.SetEndPoint(0, frontEnd.x, frontEnd.y);
    vehicle.SetEndPoint(1, rearEnd.x, rearEnd.y);
    vehicle.SetBogiePoint(0, frontBogie.x, frontBogie.y, vehicle.GetBogieHeight(0));
    vehicle.SetBogiePoint(1, rearBogie.x, rearBogie.y, vehicle.GetBogieHeight(1));
    float centreX = 0.0f;
    float centreY = 0.0f;
    float centreZ = 0.0f;
    vehicle.GetCentre(centreX, centreY, centreZ);
    vehicle.SetCentre((frontBogie.x + rearBogie.x) / 2.0f, (frontBogie.y + rearBogie.y) / 2.0f, centreZ);
    const auto heading = static_cast<float>(angle + std::numbers::pi);
    vehicle.SetBogieHeading(0, heading);
    vehicle.SetBogieHeading(1, heading);
}

} // namespace

void PlaceTrainOnLine(CTrain& head, float x, float y, double angle, float travelOffset, bool carried)
{
    // A positive offset keeps the middle short of the centre: a train 60 long with offset 20 has
    // its front at 10, its rear at -50 and its middle at -20.
    float front = head.GetTrainLength() / 2.0f - travelOffset;
    for (CTrain* vehicle = &head; vehicle; vehicle = vehicle->GetNextVehicle())
    {
        const float length = vehicle->GetVehicleLength();
        PlaceVehicle(*vehicle, x, y, angle, front, length, vehicle->GetWheelbase());
        if (carried)
        {
            // The carrier's centre, then each carried vehicle at its offset.
            const float middle = front - length / 2.0f;
            for (const CTrain::Component& component : vehicle->GetComponents())
            {
                const float own = component.vehicle->GetVehicleLength();
                // Counts the offset from the carrier's rear end: with front 10, length 20 and
                // offset 5, the carried vehicle's centre lies at -5.
                const float at = middle + component.offset - length / 2.0f;
                PlaceVehicle(*component.vehicle, x, y, angle, at + own / 2.0f, own, own);
            }
        }
        front -= length;
    }
}

// PlaceTrainOnLine leaves the running distance alone, so a drive needs this call as well.
void MoveTrainAlong(CTrain& head, double angle, float step)
{
    const auto dx = static_cast<float>(std::sin(angle)) * step;
    const auto dy = static_cast<float>(std::cos(angle)) * step;
    for (CTrain* vehicle = &head; vehicle; vehicle = vehicle->GetNextVehicle())
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        vehicle->GetCentre(x, y, z);
        vehicle->SetCentre(x + dx, y + dy, z);
        const float sense = vehicle->IsVehicleReversed() ? -1.0f : 1.0f;
        vehicle->SetRunningDistance(vehicle->GetRunningDistance() + sense * step);
    }
}

bool TurnTowards(float& angle, float target, float step)
{
    // Angles are compared as plain numbers, with no wrap at a full turn.
    if (std::abs(target - angle) <= step)
    {
        angle = target;
        return true;
    }
    angle += angle < target ? step : -step;
    return false;
}

bool TravelWithin(float distance, float speed, float& seconds, float& step)
{
    // At 2 metres a second, 6 metres need 3 seconds: a tick of 1 goes 2 metres, a tick of 5
    // arrives with 2 left. A distance of 0 or less arrives at once and costs nothing.
    const float needed = distance > 0.0f ? distance / speed : 0.0f;
    if (needed > seconds)
    {
        step = seconds * speed;
        seconds = 0.0f;
        return false;
    }
    step = std::max(distance, 0.0f);
    seconds -= needed;
    return true;
}

bool TurnWithin(float& angle, float target, float rate, float& seconds)
{
    // Must be worked out before TurnTowards changes the angle.
    const float needed = std::abs(target - angle) / rate;
    if (!TurnTowards(angle, target, seconds * rate))
    {
        seconds = 0.0f;
        return false;
    }
    seconds = std::max(seconds - needed, 0.0f);
    return true;
}

bool WaitWithin(float& timer, float& seconds)
{
    // With 1 second on the timer, a tick of 3 ends the wait and leaves 2. A timer at exactly 0
    // still waits.
    timer -= seconds;
    if (timer >= 0.0f)
    {
        seconds = 0.0f;
        return false;
    }
    // A timer that ran out on an earlier tick leaves the whole tick.
    seconds = std::min(seconds, -timer);
    return true;
}

void LeaveNodeLinks(CTrain& vehicle, cNode* node)
{
    vehicle.UnregisterFromTrack();
    for (int end = 0; node && end < EndsPerNode; ++end)
    {
        for (int slot = 0; slot < SlotsPerEnd; ++slot)
        {
            if (cLink* link = node->GetLink(end, slot))
                link->SetOccupant(&vehicle, false);
        }
    }
}
