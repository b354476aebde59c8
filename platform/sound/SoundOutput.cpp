/*
 * Opens an OpenAL device, makes a context on it current and hands both to one object that owns
 * them until destruction. The two factories differ in where the sound goes: to the system's
 * default device, or into a buffer the caller fills through Render. Each step that fails undoes
 * the earlier ones, so callers get either a working output or null.
 */
#include "platform/sound/SoundOutput.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace platform::sound
{

namespace
{

// Requires that no context is left on the device; the null result lets a failing factory clean up
// and return in one statement.
std::unique_ptr<SoundOutput> Abandon(ALCdevice* device)
{
    alcCloseDevice(device);
    return nullptr;
}

} // namespace

SoundOutput::SoundOutput(ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate)
    : device_(device), context_(context), loopback_(loopback), sampleRate_(sampleRate)
{
}

std::unique_ptr<SoundOutput> SoundOutput::OpenDefault()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context))
    {
        if (context)
            alcDestroyContext(context);
        return Abandon(device);
    }
    // The device picks its own mixing rate here, so it is asked for afterwards; the loopback
    // device is told its rate instead.
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return std::unique_ptr<SoundOutput>(new SoundOutput(device, context, false, rate));
}

std::unique_ptr<SoundOutput> SoundOutput::OpenLoopback(int sampleRate)
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device)
        return nullptr;
    // Name and value pairs, ended by a single 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!alcIsRenderFormatSupportedSOFT(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        return Abandon(device);
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context))
    {
        if (context)
            alcDestroyContext(context);
        return Abandon(device);
    }
    return std::unique_ptr<SoundOutput>(new SoundOutput(device, context, true, sampleRate));
}

SoundOutput::~SoundOutput()
{
    // A context must not be current when it is destroyed. If another context has become current
    // meanwhile, it is left alone.
    if (alcGetCurrentContext() == context_)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// The buffer must hold two floats per frame: 512 frames fill 1024 floats. On a default output the
// buffer stays untouched.
void SoundOutput::Render(float* interleaved, int frames)
{
    if (loopback_ && frames > 0)
        alcRenderSamplesSOFT(device_, interleaved, frames);
}

} // namespace platform::sound
