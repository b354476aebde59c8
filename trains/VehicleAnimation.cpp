/*
 * Moves the pantographs and doors of a train towards their wanted positions, vehicle by vehicle
 * along next_. Both updates cut dt into view ticks, and in each tick they move first and only then
 * settle what is wanted from the state code, so a new wish shows in the next tick. For pantographs
 * the stock's control setting and the speed count too. One redraw at the end serves the whole
 * train.
 */
#include "trains/Train.h"

#include "library/LibraryEntry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace
{
constexpr float DoorRate = 25.0f;
constexpr float FullyOpen = 100.0f;
constexpr float ParameterDecay = 3.0f;
constexpr float DecayedBelow = 0.1f;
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

// A pantograph rises two and falls one in each view tick.
void MovePantograph(std::uint8_t& position, bool wanted)
{
    // The last step is cut at 100, so 99 goes to 100 and not 101. At 25 ms a tick a full rise
    // takes 50 ticks, 1.25 s, and a full fall 100 ticks, 2.5 s.
    if (wanted && position < 100)
        position = static_cast<std::uint8_t>(std::min(position + 2, 100));
    else if (!wanted && position > 0)
        position = static_cast<std::uint8_t>(position - 1);
}
} // namespace

// Pantographs, doors and parameter 3 move by a step in each view tick: a
// longer tick (running ahead) takes the view ticks it stands for one by one,
// delays included, so that they end where the view's ticks leave them. A
// view tick that changes nothing ends the tick: the rest would not either.
// A pantograph or door that moved asks the view for a new frame, which a
// standing train gives it no other reason to draw.

void CTrain::UpdatePantographs(LayoutView* view, float dt, int stateCode)
{
    // A dt of 1 s gives 40 ticks of 0.025 s, while a dt of 0.01 s stays one tick of 0.01 s.
    const int ticks = ViewTicksIn(dt);
    const float tick = dt / static_cast<float>(ticks);
    const bool fast = std::fabs(motion_.speed) > DroppedPantographSpeed;
    bool moved = false;
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        const int control = vehicle->stock_
                                ? static_cast<int>(vehicle->stock_->GetParam(PantographControlKey, 0.0f))
                                : BothRaised;
        auto& wanted = vehicle->pantographWanted_;
        float& decaying = vehicle->dynamics_.parameters[VehicleParam::Decaying];
        // Whatever a tick can change must be in this tuple: the loop stops at the first tick that
        // leaves it equal, even if a value left out were still moving.
        const auto now = [vehicle, &decaying]
        {
            return std::tuple(vehicle->modelState_.level1, vehicle->modelState_.level2, decaying,
                              vehicle->pantographWanted_, vehicle->pantographManual_,
                              vehicle->pantographLowered_, vehicle->pantographDelay_);
        };
        const std::array<std::uint8_t, 2> levels{vehicle->modelState_.level1, vehicle->modelState_.level2};
        for (int n = 0; n < ticks; ++n)
        {
            const auto before = now();
            if (vehicle->pantographDelay_ > 0.0f)
            {
                // The delay holds back the pantographs and parameter 3, but the wanted positions
                // are still settled below.
                vehicle->pantographDelay_ -= tick;
            }
            else
            {
                MovePantograph(vehicle->modelState_.level1, wanted[0] != 0);
                MovePantograph(vehicle->modelState_.level2, wanted[1] != 0);
                // Falls by 1 in 3 s, so from pi it needs about 9 s to reach 0.1, where it drops to
                // exactly 0 and no longer keeps the loop going.
                decaying = decaying > DecayedBelow ? decaying - tick / ParameterDecay : 0.0f;
            }

            // Manual positions hold until a state code from 0 to 14 brings back those of the
            // control setting; script control keeps the pair as it is. Codes 0 and 1 also end
            // manual mode, while 2 to 14 leave it on and the same happens again in the next tick.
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
                // Speed only takes the second pantograph down here; slowing to 3 m/s or less does
                // not raise it again.
                if (fast)
                    wanted[1] = 0;
            }
            else if (control != ScriptControlled && fast)
            {
                // TrailStart arrives here, as does a control number outside the enumeration.
                wanted[0] = 0;
            }
            if (now() == before)
                break;
        }
        // A delay or parameter 3 running down does not show, so only the two levels count.
        moved = moved || levels != std::array{vehicle->modelState_.level1, vehicle->modelState_.level2};
    }
    if (moved)
        RedrawView(view, 0);
}

void CTrain::UpdateDoors(LayoutView* view, float dt, int stateCode)
{
    const int ticks = ViewTicksIn(dt);
    const float tick = dt / static_cast<float>(ticks);
    bool moved = false;
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        float& position = vehicle->modelState_.doorPosition;
        const float start = position;
        const auto now = [vehicle, &position]
        { return std::tuple(position, vehicle->doorSide_, vehicle->doorDelay_); };
        for (int n = 0; n < ticks; ++n)
        {
            const auto before = now();
            if (vehicle->doorDelay_ > 0.0f)
            {
                // During the delay the doors stand still and the state code does not touch the
                // wanted sides.
                vehicle->doorDelay_ -= tick;
                continue;
            }
            if (vehicle->doorSide_[0] != 0 || vehicle->doorSide_[1] != 0)
            {
                // The exact comparison works because the steps below are clamped to 0 and 100. The
                // sound plays on the step that leaves the end position, not on those after it.
                if (position == 0.0f)
                    vehicle->PlayTrainSound(nullptr, TrainSoundKind::DoorsOpen, false);
                // A tick of 25 ms moves the doors 0.625, so full travel takes 160 ticks, 4 s.
                position = std::min(position + tick * DoorRate, FullyOpen);
            }
            else
            {
                if (position == FullyOpen)
                    vehicle->PlayTrainSound(nullptr, TrainSoundKind::DoorsClose, false);
                position = std::max(position - tick * DoorRate, 0.0f);
            }
            // Codes 0 to 9 withdraw the request for both sides, so the doors begin to close in the
            // next tick.
            if (stateCode >= 0 && stateCode <= 9)
                vehicle->doorSide_ = {0, 0};
            if (now() == before)
                break;
        }
        moved = moved || position != start;
    }
    if (moved)
        RedrawView(view, 0);
}
