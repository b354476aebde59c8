#pragma once

#include <string>

namespace platform::sound
{

// Volumes are hundredths of a decibel of attenuation.
inline constexpr int SilentVolume = -10000;
inline constexpr int FullVolume = 0;
inline constexpr int SoundSlotCount = 30;

// The numbered slots every sound of the program plays in. Callers keep the
// slot numbers PlaySound hands out; -1 is their "no sound" value, and every
// operation on a negative or empty slot does nothing. Positions are metres
// relative to the listener in the renderer's left-handed axes (x right,
// y up, z ahead).
class SoundSlots
{
public:
    virtual ~SoundSlots() = default;

    // Loads the wave file into the slot (the lowest free one for -1),
    // replacing what it held, and starts it at full volume and the file's
    // own rate. Answers the slot, or -1 when the slot is out of range, no
    // slot is free or the file cannot be played.
    virtual int PlaySound(const std::string& path, bool loop, int slot) = 0;
    // Releases the slot first, then plays the file in it.
    virtual int ReplaceSound(const std::string& path, bool loop, int slot) = 0;
    virtual void StopSound(int slot) = 0;
    // Stops the sound and empties the slot.
    virtual void ReleaseSound(int slot) = 0;
    virtual void SetSoundPosition(int slot, float x, float y, float z) = 0;
    // 0 plays at the file's own rate.
    virtual void SetSoundFrequency(int slot, int hertz) = 0;
    // Clamped to SilentVolume..FullVolume and truncated towards zero.
    virtual void SetSoundVolume(int slot, float volume) = 0;
    virtual bool SoundEnabled() const { return true; }
    // One step of the fade while the simulation is paused: every occupied
    // slot above silence loses a quarter of a decibel.
    virtual void FadeSounds() = 0;
    // Empties every slot.
    virtual void ReleaseSounds() = 0;
};

} // namespace platform::sound
