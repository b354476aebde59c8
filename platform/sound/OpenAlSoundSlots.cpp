/*
 * Plays mono wave files through OpenAL from a fixed set of numbered slots, each owning one source
 * and one buffer. Loading empties the chosen slot, reads the file and creates the AL objects; the
 * other calls look the slot up and do nothing, or give a neutral answer, when it is empty. Hold
 * and Resume work together through held_ and each slot's playsOnResume mark. Without an output no
 * slot gets filled, so the slot calls never reach OpenAL.
 */
#include "platform/sound/OpenAlSoundSlots.h"

#include "platform/sound/WaveFile.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::sound
{

float GainOfVolume(int volume)
{
    if (volume <= SilentVolume)
        return 0.0f;
    // Volumes are hundredths of a decibel, gain is an amplitude factor: -2000 is -20 dB and gives
    // 10^-1 = 0.1, -600 gives about 0.5.
    return static_cast<float>(std::pow(10.0, std::min(volume, FullVolume) / 2000.0));
}

OpenAlSoundSlots::OpenAlSoundSlots(std::unique_ptr<SoundOutput> output, StatusReporter report)
    : output_(std::move(output)), report_(std::move(report))
{
}

OpenAlSoundSlots::~OpenAlSoundSlots()
{
    // Runs before the members are destroyed, so the sources and buffers go while output_ still
    // exists.
    ReleaseSounds();
}

OpenAlSoundSlots::Slot* OpenAlSoundSlots::Occupied(int slot)
{
    // The range test lets callers pass any number, including the -1 of a failed load.
    return slot >= 0 && slot < SoundSlotCount ? slots_[static_cast<std::size_t>(slot)].get() : nullptr;
}

const OpenAlSoundSlots::Slot* OpenAlSoundSlots::Occupied(int slot) const
{
    return slot >= 0 && slot < SoundSlotCount ? slots_[static_cast<std::size_t>(slot)].get() : nullptr;
}

bool OpenAlSoundSlots::IsOccupied(int slot) const
{
    return Occupied(slot) != nullptr;
}

void OpenAlSoundSlots::Empty(int slot)
{
    Slot* held = Occupied(slot);
    if (!held)
        return;
    // The source goes before its buffer: OpenAL refuses to delete a buffer that is still attached
    // to a source.
    alSourceStop(held->source);
    alSourceRewind(held->source);
    alDeleteSources(1, &held->source);
    alDeleteBuffers(1, &held->buffer);
    slots_[static_cast<std::size_t>(slot)].reset();
}

// Fills the slot's source, buffer and sample rate from a file. On false the AL objects it made are
// gone again, so the caller can simply drop the slot.
bool OpenAlSoundSlots::CreateSource(Slot& slot, const std::string& path)
{
    WaveFile wave;
    switch (ReadWaveFile(path, wave))
    {
    case WaveReadResult::CannotOpen:
        report_("Failed to open wave file: " + path);
        return false;
    case WaveReadResult::NotWave:
        report_("Invalid wave file format: " + path);
        return false;
    case WaveReadResult::Ok:
        break;
    }
    // Only a mono sound can be placed in space.
    if (wave.channels > 1)
    {
        report_("Wave file must be mono for 3D control.");
        return false;
    }
    if (!wave.pcm)
    {
        report_("Wave file must be PCM for 3D control.");
        return false;
    }
    // Tested after the file, so a bad file is reported even on a machine without sound output.
    if (!output_)
        return false;

    // Clears an error left by earlier calls, which the check below would otherwise take for its
    // own.
    alGetError();
    alGenBuffers(1, &slot.buffer);
    if (alGetError() != AL_NO_ERROR)
        return false;
    alBufferData(slot.buffer, AL_FORMAT_MONO16, wave.samples.data(),
                 static_cast<ALsizei>(wave.samples.size() * sizeof(std::int16_t)), wave.sampleRate);
    alGenSources(1, &slot.source);
    // OpenAL keeps the first error until it is read, so this covers alBufferData as well. The
    // source may therefore exist despite the error, which is why alIsSource is asked before
    // deleting it.
    if (alGetError() != AL_NO_ERROR)
    {
        if (alIsSource(slot.source))
            alDeleteSources(1, &slot.source);
        alDeleteBuffers(1, &slot.buffer);
        return false;
    }
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(slot.buffer));
    alSourcef(slot.source, AL_ROLLOFF_FACTOR, RolloffFactor);
    // Kept because SetSoundFrequency needs it to turn hertz into a pitch factor.
    slot.sampleRate = wave.sampleRate;
    return true;
}

int OpenAlSoundSlots::LoadWaveSlot(const std::string& path, int slot)
{
    // A negative number asks for the first free slot. With none free, find gives end(), whose
    // index is one past the last slot and fails the next test.
    if (slot < 0)
    {
        const auto free = std::find(slots_.begin(), slots_.end(), nullptr);
        slot = static_cast<int>(free - slots_.begin());
    }
    if (slot >= SoundSlotCount)
        return -1;
    // Happens before the file is read, so a failed load leaves the slot empty rather than with its
    // old sound.
    Empty(slot);
    auto loaded = std::make_unique<Slot>();
    if (!CreateSource(*loaded, path))
        return -1;
    slots_[static_cast<std::size_t>(slot)] = std::move(loaded);
    return slot;
}

int OpenAlSoundSlots::PlaySound(const std::string& path, bool loop, int slot)
{
    slot = LoadWaveSlot(path, slot);
    // A failed load has set `slot` to -1, for which this gives null.
    Slot* held = Occupied(slot);
    if (!held)
        return -1;
    alGetError();
    alSourcei(held->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    held->volume = FullVolume;
    alSourcef(held->source, AL_GAIN, GainOfVolume(FullVolume));
    // While sounds are held nothing may start; the mark leaves the decision to Resume.
    if (held_)
        held->playsOnResume = true;
    else
        alSourcePlay(held->source);
    // Covers the calls since alGetError above; a sound that can't be started doesn't keep its
    // slot.
    if (alGetError() != AL_NO_ERROR)
    {
        Empty(slot);
        return -1;
    }
    return slot;
}

int OpenAlSoundSlots::ReplaceSound(const std::string& path, bool loop, int slot)
{
    // A negative slot releases nothing, and PlaySound then picks a free one.
    ReleaseSound(slot);
    return PlaySound(path, loop, slot);
}

void OpenAlSoundSlots::StopSound(int slot)
{
    // Paused rather than stopped: a stopped sound keeps its place, as the
    // callers expect when they start it again.
    if (Slot* held = Occupied(slot))
    {
        alSourcePause(held->source);
        // Without this, Resume would start a sound again that was stopped during a hold.
        held->playsOnResume = false;
    }
}

void OpenAlSoundSlots::ReleaseSound(int slot)
{
    Empty(slot);
}

void OpenAlSoundSlots::SetSoundPosition(int slot, float x, float y, float z)
{
    // OpenAL's axes are right-handed: ahead is -z.
    if (Slot* held = Occupied(slot))
        alSource3f(held->source, AL_POSITION, x, y, -z);
}

void OpenAlSoundSlots::SetSoundFrequency(int slot, int hertz)
{
    Slot* held = Occupied(slot);
    if (!held || hertz < 0)
        return;
    // Pitch is relative to the recording: 22050 Hz for a 44100 Hz file gives 0.5, half speed and
    // an octave lower. Zero restores the file's own rate.
    const float pitch = hertz == 0 ? 1.0f : static_cast<float>(hertz) / static_cast<float>(held->sampleRate);
    alSourcef(held->source, AL_PITCH, pitch);
}

void OpenAlSoundSlots::SetSoundVolume(int slot, float volume)
{
    Slot* held = Occupied(slot);
    if (!held)
        return;
    // The clamped value is what GetSoundVolume and FadeSounds see later; the fraction is cut off,
    // so -150.7 is kept as -150.
    held->volume = static_cast<int>(std::clamp(volume, static_cast<float>(SilentVolume), 0.0f));
    alSourcef(held->source, AL_GAIN, GainOfVolume(held->volume));
}

int OpenAlSoundSlots::GetSoundVolume(int slot) const
{
    const Slot* held = Occupied(slot);
    return held ? held->volume : SilentVolume;
}

bool OpenAlSoundSlots::IsPlaying(int slot) const
{
    const Slot* held = Occupied(slot);
    if (!held)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(held->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Takes one step of a fade, a quarter of a decibel per call, so the caller's rhythm sets the
// speed: 40 calls lower a sound by 10 dB. SetSoundVolume stops the last step at SilentVolume.
void OpenAlSoundSlots::FadeSounds()
{
    for (int slot = 0; slot < SoundSlotCount; ++slot)
    {
        if (Slot* held = Occupied(slot))
            SetSoundVolume(
                slot, static_cast<float>(held->volume > SilentVolume ? held->volume - 25 : held->volume));
    }
}

void OpenAlSoundSlots::Hold()
{
    held_ = true;
    for (const std::unique_ptr<Slot>& slot : slots_)
    {
        if (!slot)
            continue;
        ALint state = AL_STOPPED;
        alGetSourcei(slot->source, AL_SOURCE_STATE, &state);
        // Sounds paused by StopSound are not playing and get no mark, so Resume leaves them alone.
        // A second Hold finds the sounds already paused and keeps their marks.
        if (state == AL_PLAYING)
        {
            alSourcePause(slot->source);
            slot->playsOnResume = true;
        }
    }
}

void OpenAlSoundSlots::Resume()
{
    held_ = false;
    for (const std::unique_ptr<Slot>& slot : slots_)
    {
        // The exchange clears the mark while reading it, so a second Resume doesn't act on the
        // same sound again.
        if (!slot || !std::exchange(slot->playsOnResume, false))
            continue;
        ALint looping = AL_FALSE;
        alGetSourcei(slot->source, AL_LOOPING, &looping);
        // Looping sounds carry on from where they were paused. A one-shot sound is stopped
        // instead, also one that PlaySound was asked for during the hold.
        if (looping == AL_TRUE)
            alSourcePlay(slot->source);
        else
            alSourceStop(slot->source);
    }
}

void OpenAlSoundSlots::ReleaseSounds()
{
    for (int slot = 0; slot < SoundSlotCount; ++slot)
        Empty(slot);
}

void OpenAlSoundSlots::PlaceListener(double x, double y, double z)
{
    // Needs its own test for an output, as no slot lookup stands in the way here.
    if (output_)
        alListener3f(AL_POSITION, static_cast<float>(x), static_cast<float>(y), static_cast<float>(-z));
}

void OpenAlSoundSlots::OrientListener(double frontX, double frontY, double frontZ, double upX, double upY,
                                      double upZ)
{
    if (!output_)
        return;
    // OpenAL expects six floats, the front vector and then the up vector. Both have z negated like
    // the positions; flipping only one would tilt the listener against the sounds.
    const float orientation[] = {static_cast<float>(frontX),  static_cast<float>(frontY),
                                 static_cast<float>(-frontZ), static_cast<float>(upX),
                                 static_cast<float>(upY),     static_cast<float>(-upZ)};
    alListenerfv(AL_ORIENTATION, orientation);
}

} // namespace platform::sound
