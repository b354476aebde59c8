/*
 * Replaces sound output in tests with a fixed table of optional slots and a separate log of plays.
 * PlaySound fills a slot and adds to the log; the setters change an occupied slot and ignore a
 * free or out-of-range one. Releasing empties slots but leaves the log, so a test can still ask
 * what was played.
 */
#pragma once

#include "platform/core/Strings.h"
#include "platform/sound/SoundSlots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

// Sound slots that play nothing: they hand out and fill slots as the real
// ones do (any path loads), keep what each slot was told, and record every
// file played, oldest first.
class RecordingSoundSlots final : public platform::sound::SoundSlots
{
public:
    struct Slot
    {
        std::string path;
        bool loop = false;
        // Cleared by StopSound; a sound that does not loop never ends by itself here.
        bool playing = false;
        int volume = 0;
        int hertz = 0;
        std::array<float, 3> position{};
    };

    struct Played
    {
        std::string path;
        bool loop;
        int slot;
    };

    int PlaySound(const std::string& path, bool loop, int slot) override
    {
        // A negative slot asks for the first free one. With none free, the search yields
        // SoundSlotCount and the call returns -1 without logging.
        if (slot < 0)
            slot = static_cast<int>(std::find(slots_.begin(), slots_.end(), std::nullopt) - slots_.begin());
        if (slot >= platform::sound::SoundSlotCount)
            return -1;
        // An occupied slot is overwritten, and its volume, frequency and position go back to zero.
        slots_[static_cast<std::size_t>(slot)] = Slot{path, loop, true};
        played_.push_back({path, loop, slot});
        return slot;
    }
    int ReplaceSound(const std::string& path, bool loop, int slot) override
    {
        // A negative slot releases nothing, and PlaySound then picks a free one.
        ReleaseSound(slot);
        return PlaySound(path, loop, slot);
    }
    void StopSound(int slot) override
    {
        if (Slot* s = At(slot))
            s->playing = false;
    }
    void ReleaseSound(int slot) override
    {
        if (At(slot))
            slots_[static_cast<std::size_t>(slot)].reset();
    }
    void SetSoundPosition(int slot, float x, float y, float z) override
    {
        if (Slot* s = At(slot))
            s->position = {x, y, z};
    }
    void SetSoundFrequency(int slot, int hertz) override
    {
        if (Slot* s = At(slot))
            s->hertz = hertz;
    }
    void SetSoundVolume(int slot, float volume) override
    {
        // Kept within -10000 to 0 and cut to a whole number: -12000 becomes -10000, 250 becomes 0
        // and -600.7 becomes -600.
        if (Slot* s = At(slot))
            s->volume = static_cast<int>(std::clamp(volume, -10000.0f, 0.0f));
    }
    void FadeSounds() override {}
    void ReleaseSounds() override
    {
        for (auto& slot : slots_)
            slot.reset();
    }

    // Null for a free or out-of-range slot.
    Slot* At(int slot)
    {
        if (slot < 0 || slot >= platform::sound::SoundSlotCount || !slots_[static_cast<std::size_t>(slot)])
            return nullptr;
        return &*slots_[static_cast<std::size_t>(slot)];
    }
    int OccupiedCount() const
    {
        return static_cast<int>(
            std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s.has_value(); }));
    }
    const std::vector<Played>& GetPlayed() const { return played_; }
    // How often a file whose name ends in `name` was played.
    int PlayCount(const std::string& name) const
    {
        // Only the end of the path is compared, so "horn.wav" also counts "airhorn.wav".
        return static_cast<int>(std::count_if(played_.begin(), played_.end(),
                                              [&](const Played& p) { return p.path.ends_with(name); }));
    }
    void ClearPlayed() { played_.clear(); }

private:
    std::array<std::optional<Slot>, platform::sound::SoundSlotCount> slots_;
    std::vector<Played> played_;
};
