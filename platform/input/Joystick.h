#pragma once

#include <array>
#include <cstdint>

typedef struct _SDL_Joystick SDL_Joystick;

namespace platform::input
{

inline constexpr int AxisRange = 1000;

// The last state read from the controller: X, Y and Z (throttle) in
// -AxisRange..AxisRange, and the buttons (non-zero while pressed).
struct JoystickState
{
    std::array<int, 3> axes{};
    std::array<std::uint8_t, 128> buttons{};
};

// A controller axis as SDL reports it (-32768..32767) on -AxisRange..AxisRange.
int ScaleAxis(int raw);

// The value the cab reads from an axis of the state, unclamped:
//   1 (X): 0 at the left stop, 1 at -820, rising beyond it;
//   2 (Y): 0 centred, 1 pushed forward to -330, -1 pulled back to 330;
//   3 (throttle): 1 at -1000, 0 at 1000;
// any other number gives -1.
float CabAxisValue(const JoystickState& state, int axis);

// The first attached game controller, through SDL's joystick subsystem
// alone (no video, no signal handlers of SDL's own). Closed until opened;
// closing or destroying it releases the controller and the subsystem.
class Joystick
{
public:
    Joystick() = default;
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // Closes an open controller and answers 0; otherwise opens the first
    // one and answers 0, or -1 when there is none or it cannot be opened.
    int Toggle();
    bool IsOpen() const { return joystick_ != nullptr; }
    // Reads the controller into the state: 0, or -1 while it is detached
    // (the state stays as it was). 0 without a controller.
    int Poll();
    const JoystickState& GetState() const { return state_; }
    float GetAxis(int axis) const { return CabAxisValue(state_, axis); }
    bool GetButton(int button) const;

private:
    int Open();
    void Close();

    SDL_Joystick* joystick_ = nullptr;
    bool subsystemStarted_ = false;
    JoystickState state_;
};

} // namespace platform::input
