#pragma once

#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundSlots.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace platform::sound
{

// The sound slots on OpenAL: each occupied slot is one source with its own
// buffer, heard through one listener that stays at the origin and turns
// with the camera. Without an output every load ends with an empty slot,
// so nothing is heard and callers keep -1.
class OpenAlSoundSlots final : public SoundSlots
{
public:
    // Status lines for wave files that cannot be used.
    using StatusReporter = std::function<void(const std::string&)>;

    // Attenuation per metre beyond the first, as a fraction of the natural
    // fall-off: sounds carry far over a layout.
    static constexpr float RolloffFactor = 0.125f;

    OpenAlSoundSlots(std::unique_ptr<SoundOutput> output, StatusReporter report);
    ~OpenAlSoundSlots() override;
    OpenAlSoundSlots(const OpenAlSoundSlots&) = delete;
    OpenAlSoundSlots& operator=(const OpenAlSoundSlots&) = delete;

    int PlaySound(const std::string& path, bool loop, int slot) override;
    int ReplaceSound(const std::string& path, bool loop, int slot) override;
    void StopSound(int slot) override;
    void ReleaseSound(int slot) override;
    void SetSoundPosition(int slot, float x, float y, float z) override;
    void SetSoundFrequency(int slot, int hertz) override;
    void SetSoundVolume(int slot, float volume) override;
    void FadeSounds() override;
    void ReleaseSounds() override;

    // While held nothing is heard: what plays pauses, and sounds asked for
    // wait in their slots. Resume starts again the looping ones among them
    // that no one stopped meanwhile; a sound played once is over by then.
    void Hold();
    void Resume();

    // Listener placement in the same axes as the sounds.
    void PlaceListener(double x, double y, double z);
    void OrientListener(double frontX, double frontY, double frontZ, double upX, double upY, double upZ);

    bool IsOccupied(int slot) const;
    bool IsPlaying(int slot) const;
    // SilentVolume for an empty slot.
    int GetSoundVolume(int slot) const;
    SoundOutput* GetOutput() const { return output_.get(); }

private:
    struct Slot
    {
        unsigned source = 0;
        unsigned buffer = 0;
        int sampleRate = 0;
        int volume = FullVolume;
        // Held while playing or asked to play.
        bool playsOnResume = false;
    };

    int LoadWaveSlot(const std::string& path, int slot);
    bool CreateSource(Slot& slot, const std::string& path);
    void Empty(int slot);
    Slot* Occupied(int slot);
    const Slot* Occupied(int slot) const;

    std::unique_ptr<SoundOutput> output_;
    StatusReporter report_;
    std::array<std::unique_ptr<Slot>, SoundSlotCount> slots_;
    bool held_ = false;
};

// The amplitude factor of a volume in hundredths of a decibel: 0 at silence.
float GainOfVolume(int volume);

} // namespace platform::sound
