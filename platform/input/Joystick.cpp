/*
 * Reads one controller through SDL and turns its raw values into the ranges the cab works with.
 * Toggle opens or closes the device, Poll copies scaled axes and buttons into state_, and the
 * getters look at that copy without touching SDL. Values therefore change only when Poll runs or
 * Open resets them.
 */
#include "platform/input/Joystick.h"

#include <SDL.h>

#include <algorithm>

namespace platform::input
{

int ScaleAxis(int raw)
{
    // Integer division rounds towards zero: 16384 gives 500, -32768 gives -1000, and raw values
    // from -32 to 32 give 0.
    return std::clamp(raw * AxisRange / SDL_JOYSTICK_AXIS_MAX, -AxisRange, AxisRange);
}

float CabAxisValue(const JoystickState& state, int axis)
{
    switch (axis)
    {
    case 1:
        return static_cast<float>(state.axes[0] + 1000) / 180.0f;
    case 2:
        return static_cast<float>(state.axes[1]) / -330.0f;
    case 3:
        // The throttle runs backwards: the middle, 0, gives 1 - 1000 / 2000 = 0.5.
        return 1.0f - static_cast<float>(state.axes[2] + 1000) / 2000.0f;
    default:
        return -1.0f;
    }
}

Joystick::~Joystick()
{
    Close();
}

int Joystick::Toggle()
{
    if (IsOpen())
    {
        Close();
        return 0;
    }
    return Open();
}

int Joystick::Open()
{
    // A failed search below leaves the subsystem running, so the next attempt skips this step;
    // Close ends it even when no controller was opened.
    if (!subsystemStarted_)
    {
        // The program's own signal handling stays in place.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return -1;
        subsystemStarted_ = true;
    }
    if (SDL_NumJoysticks() < 1)
        return -1;
    joystick_ = SDL_JoystickOpen(0);
    if (!joystick_)
        return -1;
    // Starts from zero so that nothing read from an earlier controller remains, and inputs this
    // one lacks stay at 0.
    state_ = {};
    return 0;
}

void Joystick::Close()
{
    // The device has to go before the subsystem that owns it.
    if (joystick_)
        SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (subsystemStarted_)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    subsystemStarted_ = false;
}

int Joystick::Poll()
{
    if (!joystick_)
        return 0;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick_))
        return -1;
    // The smaller of the two counts keeps the loop inside both the device and the state array.
    const int axes = std::min<int>(SDL_JoystickNumAxes(joystick_), static_cast<int>(state_.axes.size()));
    for (int axis = 0; axis < axes; ++axis)
        state_.axes[static_cast<std::size_t>(axis)] = ScaleAxis(SDL_JoystickGetAxis(joystick_, axis));
    const int buttons =
        std::min<int>(SDL_JoystickNumButtons(joystick_), static_cast<int>(state_.buttons.size()));
    for (int button = 0; button < buttons; ++button)
        state_.buttons[static_cast<std::size_t>(button)] =
            SDL_JoystickGetButton(joystick_, button) ? 0x80 : 0;
    return 0;
}

bool Joystick::GetButton(int button) const
{
    return button >= 0 && button < static_cast<int>(state_.buttons.size()) &&
           state_.buttons[static_cast<std::size_t>(button)] != 0;
}

} // namespace platform::input
