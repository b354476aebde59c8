/*
 * Reads wave files into 16-bit samples and writes mono ones, leaving format parsing and sample
 * conversion to libsndfile. Reading checks the container first, then appends chunks until the data
 * or the frame limit ends. The file handle closes itself on every return path.
 */
#include "platform/sound/WaveFile.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace platform::sound
{

namespace
{

struct SndFileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// Looks only at the sample encoding; the container type is checked apart from it.
bool IsIntegerPcm(int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
        return true;
    default:
        return false;
    }
}

} // namespace

WaveReadResult ReadWaveFile(const std::string& path, WaveFile& wave)
{
    // Cleared first, so after a failure the caller holds no samples of an earlier file.
    wave = {};
    SF_INFO info{};
    SndFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
        return WaveReadResult::CannotOpen;
    const int major = info.format & SF_FORMAT_TYPEMASK;
    // Both the plain and the extensible wave header are accepted. The channel count must be at
    // least 1 before it sizes the chunk buffer below.
    if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) || info.channels < 1 || info.samplerate < 1)
        return WaveReadResult::NotWave;
    wave.channels = info.channels;
    wave.sampleRate = info.samplerate;
    wave.pcm = IsIntegerPcm(info.format);

    // Read in chunks rather than trusting the frame count of the header.
    constexpr sf_count_t chunkFrames = 16384;
    std::vector<std::int16_t> chunk(static_cast<std::size_t>(chunkFrames * info.channels));
    std::int64_t framesLeft = MaxWaveFrames;
    while (framesLeft > 0)
    {
        const sf_count_t wanted = std::min<sf_count_t>(chunkFrames, framesLeft);
        // Counts are in frames, not samples. A stereo file of 40000 frames arrives as 16384, 16384
        // and 7232 frames, and the next read returns 0. A read error also ends the loop, keeping
        // what was read so far.
        const sf_count_t got = sf_readf_short(file.get(), chunk.data(), wanted);
        if (got <= 0)
            break;
        wave.samples.insert(wave.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
        framesLeft -= got;
    }
    return WaveReadResult::Ok;
}

bool WriteMonoWaveFile(const std::string& path, int sampleRate, const std::vector<std::int16_t>& samples)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndFilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file)
        return false;
    // With one channel a frame is one sample, so the vector's size is the frame count.
    const auto frames = static_cast<sf_count_t>(samples.size());
    return sf_writef_short(file.get(), samples.data(), frames) == frames;
}

} // namespace platform::sound
