/*
 * Passes the device's sound, listener and joystick calls on to the objects that do the work. The
 * sound slots are made by InitSound, or by the first GetSound call that finds none, while fading
 * and listener calls do nothing until they exist. The joystick calls all reach one object shared
 * by every device.
 */
#include "render/Device.h"

#include "common/StatusText.h"

namespace
{

// One controller for the whole program, whichever view opened it.
platform::input::Joystick& ProgramJoystick()
{
    static platform::input::Joystick joystick;
    return joystick;
}

} // namespace

void xDirectX::InitSound(std::unique_ptr<platform::sound::SoundOutput> output)
{
    // The old slots are destroyed before a default output is opened, so the two do not overlap.
    sound_.reset();
    if (!output)
        output = platform::sound::SoundOutput::OpenDefault();
    sound_ = std::make_unique<platform::sound::OpenAlSoundSlots>(std::move(output),
                                                                 [](const std::string& text) { ShowStatus(text); });
    PlaceListener(0.0, 0.0, 0.0);
    // The arguments are a point to look at, not a direction; OrientListener subtracts the eye
    // position itself.
    OrientListener(lookAt_.x, lookAt_.y, lookAt_.z);
}

platform::sound::OpenAlSoundSlots& xDirectX::GetSound()
{
    if (!sound_)
        InitSound();
    return *sound_;
}

platform::sound::SoundSlots& xDirectX::GetFrameSounds()
{
    // Replacement frame sounds win, and returning them here avoids opening an output through
    // GetSound.
    if (frameSounds_)
        return *frameSounds_;
    return GetSound();
}

void xDirectX::FadeSounds()
{
    if (sound_)
        sound_->FadeSounds();
}

void xDirectX::PlaceListener(double x, double y, double z)
{
    if (sound_)
        sound_->PlaceListener(x, y, z);
}

void xDirectX::OrientListener(double x, double y, double z)
{
    // The up vector is the one the view matrix was last built with.
    if (sound_)
        sound_->OrientListener(x - eye_.x, y - eye_.y, z - eye_.z, up_.x, up_.y, up_.z);
}

int xDirectX::ToggleJoystick()
{
    return ProgramJoystick().Toggle();
}

bool xDirectX::IsJoystickOpen()
{
    return ProgramJoystick().IsOpen();
}

int xDirectX::PollJoystick()
{
    return ProgramJoystick().Poll();
}

float xDirectX::GetJoystickAxis(int axis)
{
    return ProgramJoystick().GetAxis(axis);
}

bool xDirectX::GetJoystickButton(int button)
{
    return ProgramJoystick().GetButton(button);
}
