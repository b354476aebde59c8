#include "trains/Train.h"

#include "library/LibraryEntry.h"
#include "trains/PathWalk.h"

namespace
{
constexpr float WheelTurnPerSlip = 3.141f / 2.2f;
// Slipping wheels behind the head spin this much faster than they turn
// for one slip of the driving wheels.
constexpr float SlipSpin = 20.0f;
// A vehicle without a stock model still turns its bogies.
constexpr float DefaultAxleSpacing = 1.0f;
} // namespace

float CTrain::GetAxleSpacing(bool carried) const
{
    if (stock_ == nullptr)
        return DefaultAxleSpacing;
    return carried ? stock_->GetBogieWheelbase() : stock_->bogieWheelbase;
}

void CTrain::TurnWheels(float trainSpeed, float dt)
{
    float speed = trainSpeed;
    if (dynamics_.parameters[VehicleParam::SlipRatio] > 1.0f)
    {
        const StockDynamics* stock = GetStockDynamics();
        speed = (stock != nullptr ? stock->driverDiameter : 0.0f) * WheelTurnPerSlip * SlipSpin;
    }
    motion_.speed = speed;
    if (speed == 0.0f)
        return;
    float turn = speed * dt;
    // A tick without time still turns moving wheels.
    if (turn == 0.0f)
        turn = 1.0f;
    runningDistance_ += IsVehicleReversed() ? -turn : turn;
}

void CTrain::PlaceComponents(const PathWalk& carrierWalk, float start, bool noEnds, float dt, Laying laying)
{
    const float length = GetVehicleLength();
    const bool reversed = IsVehicleReversed();
    for (Component& component : components_)
    {
        CTrain& part = *component.vehicle;
        part.motion_.controls = motion_.controls;
        part.dynamics_.parameters = dynamics_.parameters;
        // The offset runs from the carrier's own rear end towards its own
        // front, whichever way round it runs.
        const float centre = start + (reversed ? component.offset : length - component.offset);
        const float front = centre - part.GetVehicleLength() / 2.0f;
        PathWalk walk = carrierWalk;
        part.SetVehicleReversed(reversed != component.reversed);
        if (laying != Laying::RunOnly)
        {
            PathPoint end;
            walk.PlaceAt(front, end);
            PathWalk bodyWalk = walk;
            part.PlaceOnPath(bodyWalk, front, end, noEnds, part.GetAxleSpacing(true), nullptr);
        }
        if (laying != Laying::PlacesOnly)
            part.TurnWheels(motion_.speed, dt);
        part.PlaceComponents(walk, front, noEnds, dt, laying);
    }
}
