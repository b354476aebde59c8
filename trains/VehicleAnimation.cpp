#include "trains/Train.h"

#include "library/LibraryEntry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float PantographRate = 25.0f;
constexpr float DoorRate = 25.0f;
constexpr float FullyOpen = 100.0f;
constexpr float ParameterDecay = 3.0f;
constexpr int DecayingParam = 3;
constexpr float DroppedPantographSpeed = 3.0f;
constexpr std::uint8_t PantographControlKey = 'J';

enum PantographControl
{
    BothRaised = 0,
    ScriptControlled = 1,
    Leading = 2,
    Trailing = 3,
    TrailStart = 4,
    LeadStart = 5,
};

void MovePantograph(std::uint8_t& position, bool wanted, int step)
{
    if (wanted && position < 100)
        position = static_cast<std::uint8_t>(std::min(position + 2 * step, 100));
    else if (!wanted && position > 0)
        position = static_cast<std::uint8_t>(std::max(position - step, 0));
}
} // namespace

void CTrain::UpdatePantographs(float dt, int stateCode)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (vehicle->pantographDelay_ > 0.0f)
        {
            vehicle->pantographDelay_ -= dt;
        }
        else
        {
            const int step = std::max(1, static_cast<int>(dt * PantographRate));
            MovePantograph(vehicle->modelState_.level1, vehicle->pantographWanted_[0] != 0, step);
            MovePantograph(vehicle->modelState_.level2, vehicle->pantographWanted_[1] != 0, step);
            float& decaying = vehicle->dynamics_.parameters[DecayingParam];
            decaying = decaying > 0.1f ? decaying - dt / ParameterDecay : 0.0f;
        }

        const int control = vehicle->stock_
                                ? static_cast<int>(vehicle->stock_->GetParam(PantographControlKey, 0.0f))
                                : BothRaised;
        auto& wanted = vehicle->pantographWanted_;
        const bool fast = std::fabs(motion_.speed) > DroppedPantographSpeed;
        if (vehicle->pantographManual_)
        {
            if (stateCode >= 0 && stateCode < 15)
            {
                vehicle->pantographLowered_ = 0;
                if (control == Leading)
                    wanted = {1, 0};
                else if (control == Trailing)
                    wanted = {0, 1};
                else if (control != ScriptControlled)
                    wanted = {1, 1};
                if (stateCode <= 1)
                    vehicle->pantographManual_ = 0;
            }
        }
        else if (vehicle->pantographLowered_)
        {
            wanted = {0, 0};
        }
        else if (control == BothRaised)
            wanted = {1, 1};
        else if (control == Leading)
            wanted = {1, 0};
        else if (control == Trailing)
            wanted = {0, 1};
        else if (control == LeadStart)
        {
            if (fast)
                wanted[1] = 0;
        }
        else if (control != ScriptControlled && fast)
        {
            wanted[0] = 0;
        }
    }
}

void CTrain::UpdateDoors(float dt, int stateCode)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (vehicle->doorDelay_ > 0.0f)
        {
            vehicle->doorDelay_ -= dt;
            continue;
        }
        float& position = vehicle->doorPosition_;
        if (vehicle->doorSide_[0] != 0 || vehicle->doorSide_[1] != 0)
            position = std::min(position + dt * DoorRate, FullyOpen);
        else
            position = std::max(position - dt * DoorRate, 0.0f);
        if (stateCode >= 0 && stateCode <= 9)
            vehicle->doorSide_ = {0, 0};
    }
}
