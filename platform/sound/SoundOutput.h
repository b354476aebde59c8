#pragma once

#include <memory>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace platform::sound
{

// An OpenAL device with its context, made current for the whole process:
// the program has one sound output at a time.
class SoundOutput
{
public:
    // The system's default output; null when no device opens.
    static std::unique_ptr<SoundOutput> OpenDefault();
    // A device that plays into memory, rendered on request with Render
    // (stereo float frames, no HRTF); null without the loopback extension.
    static std::unique_ptr<SoundOutput> OpenLoopback(int sampleRate);

    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    bool IsLoopback() const { return loopback_; }
    int GetSampleRate() const { return sampleRate_; }
    // Loopback devices only: the next `frames` stereo frames, interleaved.
    void Render(float* interleaved, int frames);

private:
    SoundOutput(ALCdevice_struct* device, ALCcontext_struct* context, bool loopback, int sampleRate);

    ALCdevice_struct* device_;
    ALCcontext_struct* context_;
    bool loopback_;
    int sampleRate_;
};

} // namespace platform::sound
