#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sound
{

// A wave file decoded to 16-bit samples, with the format it was stored in.
struct WaveFile
{
    int channels = 0;
    int sampleRate = 0;
    // Integer PCM of any width; float and compressed encodings are not.
    bool pcm = false;
    // Interleaved when there is more than one channel.
    std::vector<std::int16_t> samples;
};

enum class WaveReadResult
{
    Ok,
    CannotOpen,
    // Opened as sound, but not as a RIFF wave file.
    NotWave,
};

// Reads the whole file. Files of more than MaxWaveFrames frames are cut
// there, so a lying header cannot ask for unbounded memory.
inline constexpr std::int64_t MaxWaveFrames = 16 * 1024 * 1024;
WaveReadResult ReadWaveFile(const std::string& path, WaveFile& wave);

// Writes mono 16-bit PCM; false when the file cannot be written.
bool WriteMonoWaveFile(const std::string& path, int sampleRate, const std::vector<std::int16_t>& samples);

} // namespace platform::sound
