/*
 * Turns a vehicle's speed, controls and train parameters into looping and one-shot sounds on
 * device slots. Each tick, Update walks the sound section's children, where a stream picks wave
 * files and a mix for its channels; then the held slots are placed relative to the camera and a
 * waiting horn sounds. slots_ keeps a channel's device slot and states_ the file number looping
 * there, so a file loads when its number changes and otherwise just gets a new volume or rate.
 * Play bypasses the walk and goes to OneShot. Some state lives in the train's parameter array,
 * which must persist between ticks.
 */
#include "trains/TrainSound.h"

#include "common/StatusText.h"
#include "common/XmlNode.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/sound/SoundSlots.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::sound::SoundSlots;

namespace
{

// Child positions 0 to 4 map to channels 0 to 9, so streams 2 to 4 use channel numbers that also
// appear below for start-up, horn, noise and the first two echoes.
constexpr int StreamLimit = 5;
constexpr int StartupChannel = 4;
constexpr int HornChannel = 6;
constexpr int NoiseChannel = 7;
constexpr int FirstEchoChannel = 8;
constexpr int OneShotChannel = 12;
// Where a freshly loaded channel starts, before its mix is known.
constexpr float LoadVolume = -1000.0f;

// An index outside the array, negative ones included, reads as 0, so a parameter number taken from
// the stock's file needs no check by the caller.
float Param(const TrainSoundInputs& in, int n)
{
    return n >= 0 && static_cast<std::size_t>(n) < in.params.size() ? in.params[static_cast<std::size_t>(n)]
                                                                    : 0.0f;
}

// Writes outside the array are dropped, matching the 0 that Param reads there.
void SetParam(TrainSoundInputs& in, int n, float value)
{
    if (n >= 0 && static_cast<std::size_t>(n) < in.params.size())
        in.params[static_cast<std::size_t>(n)] = value;
}

bool Has(const cXmlNode& node, std::string_view name)
{
    // Relies on GetNumber giving NaN where there is no number, so a value of 0 still counts as
    // present.
    return !std::isnan(node.GetNumber(name));
}

int Number(const cXmlNode& node, std::string_view name)
{
    return platform::ParseInt(node.GetValue(name));
}

// The slot states keep a file's number in a byte, with NoFile above them.
int FileCount(const cXmlNode& node)
{
    // A count of 300 becomes 255, which leaves files 0 to 254 and keeps 255 free to mean no file.
    return std::min(Number(node, "numsounds"), static_cast<int>(TrainSound::NoFile));
}

std::string Lower(const cXmlNode& node, std::string_view name)
{
    return platform::ToLower(node.GetValue(name));
}

// Speed as a percentage of the stock's maximum; a stock without one has no
// speed-driven sound.
float SpeedPercent(const TrainSoundInputs& in)
{
    return in.maxSpeed > 0.0f ? in.speed * 100.0f / in.maxSpeed : 0.0f;
}

SoundPoint Relative(const TrainSoundInputs& in)
{
    // The camera is the origin: PlaceSlots and OneShot hand these differences to the device as
    // positions.
    return {in.bogieCentre.x - in.cameraEye.x, in.bogieCentre.y - in.cameraEye.y,
            in.bogieCentre.height - in.cameraEye.height};
}

bool Audible(const TrainSoundInputs& in)
{
    const SoundPoint p = Relative(in);
    // Distance in plan only, height left out; a vehicle at exactly AudibleRange is still heard.
    return std::hypot(p.x, p.y) <= TrainSound::AudibleRange;
}

int ClampFile(float value, int count)
{
    // Needs a count of at least 1, since std::clamp is undefined when the upper bound is below the
    // lower; callers test for an empty count first. With 5 files, 5.7 gives 4 and -3 gives 0.
    return std::clamp(static_cast<int>(std::trunc(value)), 0, count - 1);
}

} // namespace

std::string TrainSoundPath(const std::string& programFolder, const std::string& name, int number)
{
    const std::string file = number >= 0 ? name + std::to_string(number) : name;
    // The name is tested apart from the file, because an empty name with number 3 would otherwise
    // pass as the file "3". OneShot ignores the empty result and LoopChannel releases its channel.
    if (name.empty() || !platform::IsSafeRelativePath(file))
        return {};
    const std::string stored = "sound\\" + file + ".wav";
    if (const auto found = platform::ResolveUnder(programFolder, stored))
        return found->string();
    // Nothing was found under that name, so the plain joined path is returned: a non-empty result
    // does not mean that the file exists.
    return platform::JoinStoredPath(programFolder, stored).string();
}

// The values of one stream; S, two-channel and steam carry over from one
// stream to the next unless a scheme sets them.
struct TrainSound::Stream
{
    // The value that picks the files, usually a percentage. It starts each tick as the power
    // control, so a first stream with an unlisted scheme follows power.
    float selector = 0.0f;
    bool twoChannel = false;
    bool steam = true;

    // From here on RunStream fills the fields anew for each stream, before its scheme is looked
    // at.
    std::string scheme;
    std::string set;
    int count = 0;
    // File 0 of the even channel is left silent instead of being loaded.
    bool noZero = false;
    float amplitude = 0.0f;
    float frequency = 0.0f;
    bool frequencyControl = false;
    // Seconds per beat below which the chuff runs continuously.
    float beat = std::numeric_limits<float>::quiet_NaN();
};

void TrainSound::ResetSlots()
{
    // Only forgets the slots without telling the device, so held slots must go through Release.
    // The distance since the last beat and the rack mode are kept.
    slots_.fill(-1);
    states_.fill(NoFile);
    hornSounding_ = false;
}

void TrainSound::Release(SoundSlots& device)
{
    for (int slot : slots_)
    {
        // Channels without a slot are skipped, so the repeated calls for a vehicle that stays out
        // of range send nothing to the device.
        if (slot < 0)
            continue;
        device.SetSoundVolume(slot, static_cast<float>(platform::sound::SilentVolume));
        device.SetSoundFrequency(slot, 0);
        device.ReleaseSound(slot);
    }
    ResetSlots();
}

void TrainSound::ReleaseChannel(int channel, SoundSlots& device)
{
    // Slot and state are cleared together: a state left at the old number would make a stream
    // believe its file is still looping.
    device.ReleaseSound(slots_[static_cast<std::size_t>(channel)]);
    slots_[static_cast<std::size_t>(channel)] = -1;
    states_[static_cast<std::size_t>(channel)] = NoFile;
}

void TrainSound::LoopChannel(int channel, const std::string& path, std::uint8_t file, float startVolume,
                             SoundSlots& device)
{
    const auto c = static_cast<std::size_t>(channel);
    // The state has to be written after this branch, because ReleaseChannel sets it to NoFile,
    // which would bring the load back on the next tick.
    if (path.empty())
        ReleaseChannel(channel, device);
    else
        slots_[c] = device.PlaySound(path, true, slots_[c]);
    // Kept also when the file would not load, so that it is not tried again
    // on every tick.
    states_[c] = file;
    device.SetSoundVolume(slots_[c], startVolume);
}

void TrainSound::OneShot(int channel, const std::string& path, const TrainSoundInputs& in, SoundSlots& device,
                         bool loop)
{
    // A sound the stock does not name leaves whatever the channel is playing untouched.
    if (path.empty())
        return;
    const auto c = static_cast<std::size_t>(channel);
    slots_[c] = device.PlaySound(path, loop, slots_[c]);
    // The channel no longer loops a numbered file. A stream that shares it sees NoFile and loads
    // its own file again, and SteamChannels reads it as a chuff rather than a running loop.
    states_[c] = NoFile;
    const SoundPoint p = Relative(in);
    device.SetSoundPosition(slots_[c], p.x, p.height, p.y);
    device.SetSoundVolume(slots_[c], 0.0f);
    device.SetSoundFrequency(slots_[c], 0);
}

void TrainSound::Update(float dt, TrainSoundInputs& in, SoundSlots* device)
{
    if (!device || in.roadVehicle)
        return;
    // Switching sound off gives the slots back at once; when it comes on again the states are
    // NoFile, so the streams load afresh.
    if (!in.soundOn || !device->SoundEnabled())
    {
        Release(*device);
        return;
    }
    // The start-up timer runs down in seconds, before the range test, so it also expires while the
    // vehicle is too far away to be heard.
    if (Param(in, 15) > 0.0f)
        SetParam(in, 15, Param(in, 15) - dt);
    if (!in.hasPower && !in.steamEngine && !in.section)
        return;
    if (!Audible(in))
    {
        Release(*device);
    }
    else
    {
        UpdateStreams(dt, in, *device);
        // Placed after the streams, so that a file loaded in this tick has its position in the
        // same tick.
        PlaceSlots(in, *device);
        if (hornRequest_)
            Play(TrainSoundKind::Horn, false, in, *device);
    }
    // Requests last for one completed tick: a horn asked for out of range is dropped here and does
    // not sound when the vehicle comes near.
    hornRequest_ = false;
    secondRequest_ = false;
    // Stored last, because RunEffect compares the new speed with that of the tick before.
    previousSpeed_ = in.speed;
}

void TrainSound::UpdateStreams(float dt, TrainSoundInputs& in, SoundSlots& device)
{
    Stream stream;
    stream.selector = static_cast<float>(in.powerControl);
    // Cleared every tick, so the echoes end as soon as the first child no longer runs as a
    // two-channel stream.
    stream0TwoChannel_ = false;
    stream0Weight_ = 0.0f;
    const int children = in.section ? in.section->GetChildCount() : 0;
    for (int i = 0; i < children; ++i)
    {
        const cXmlNode& child = *in.section->GetChild(i);
        // The index is the child's position, not a count of streams: an effect placed first moves
        // the next stream to channels 2 and 3.
        if (i < StreamLimit && platform::EqualsNoCase(child.GetTag(), "stream"))
            RunStream(i, child, dt, in, device, stream);
        else if (platform::EqualsNoCase(child.GetTag(), "effect"))
            RunEffect(child, in, device);
        // The echoes copy the files and mix of child 0, so they follow directly after it; run
        // earlier they would repeat the previous tick's files.
        if (i == 0)
            TunnelEchoes(in, device);
    }
    if (children == 0)
        TunnelEchoes(in, device);
}

void TrainSound::RunStream(int index, const cXmlNode& node, float dt, TrainSoundInputs& in,
                           SoundSlots& device, Stream& s)
{
    s.scheme = Lower(node, "scheme");
    s.set = node.GetValue("set");
    s.count = FileCount(node);
    s.noZero = Number(node, "nozero") != 0;
    s.beat = Has(node, "beat") ? static_cast<float>(node.GetNumber("beat"))
                               : std::numeric_limits<float>::quiet_NaN();
    const float speedPercent = SpeedPercent(in);

    const std::string amplitude = Lower(node, "amplitudefunction");
    // Amplitude is worked out in percent and divided by 100 below; without a function it is 1. By
    // speed, a standing train gives (0 + 100) / 2 = 50, so 0.5, and full speed gives 1.
    float a = 100.0f;
    if (amplitude == "speed")
        a = in.maxSpeed > 0.0f ? (speedPercent + 100.0f) / 2.0f : 0.0f;
    else if (amplitude == "power")
        a = static_cast<float>((in.powerControl + 100) / 2);
    else if (amplitude == "rpm")
        a = (Param(in, 7) + 100.0f) / 2.0f;
    else if (amplitude == "brake")
        a = std::max(Param(in, 1) - Param(in, 2), 0.0f) * 100.0f;
    // A parameter named by the stock overrides the function, as freqparam does for the frequency
    // further down.
    if (Has(node, "ampparam"))
        a = Param(in, Number(node, "ampparam"));
    s.amplitude = a / 100.0f;

    const std::string frequency = Lower(node, "freqfunction");
    // Any freqfunction switches rate control on, even an unlisted one; f then stays 0 and
    // TwoChannels holds the rate at 11000.
    s.frequencyControl = !frequency.empty();
    float f = 0.0f;
    if (frequency == "speed")
        f = speedPercent;
    else if (frequency == "power")
        f = static_cast<float>(in.powerControl);
    else if (frequency == "rpm")
        f = Param(in, 7);
    if (Has(node, "freqparam"))
    {
        f = Param(in, Number(node, "freqparam"));
        s.frequencyControl = true;
    }
    s.frequency = f / 100.0f;

    // Wheels slipping under power are heard as if at full speed: the steam and adhesion schemes
    // then use 100 instead of the train's speed percentage.
    const bool slipping = Param(in, 6) > 1.0f && in.powerControl > 10;
    if (s.scheme == "speed")
    {
        s.selector = speedPercent;
        s.twoChannel = true;
        s.steam = false;
    }
    else if (s.scheme == "squeal" || s.scheme == "brakeapply")
    {
        s.twoChannel = false;
        s.steam = false;
        // These schemes loop a single file without a number, so the count is not used for them.
        s.count = 0;
    }
    else if (s.scheme == "steam")
    {
        s.selector = slipping ? 100.0f : speedPercent;
        s.twoChannel = false;
        s.steam = true;
    }
    else if (s.scheme == "script")
    {
        s.selector = Param(in, Number(node, "parameter"));
        // Without its own attributes a script stream cross-fades on two channels; they are set
        // either way, so nothing carries over from the stream before.
        s.twoChannel = Has(node, "twochan") ? Number(node, "twochan") != 0 : true;
        s.steam = Has(node, "steam") ? Number(node, "steam") != 0 : false;
    }
    else if (s.scheme == "speed_ra")
    {
        const bool rack = Param(in, 5) != 0.0f;
        s.selector = !rack && slipping ? 100.0f : speedPercent;
        s.twoChannel = true;
        s.steam = false;
        const cXmlNode* rackNode = node.FindChild("rack");
        if (const cXmlNode* mode = rack ? rackNode : node.FindChild("adhesion"))
        {
            s.set = mode->GetValue("set");
            s.count = FileCount(*mode);
        }
        // Rack and adhesion sets number their files alike, so file 2 of one would pass for file 2
        // of the other. Setting both states to NoFile forces the new set to load.
        if (rack != onRack_)
        {
            onRack_ = rack;
            states_[static_cast<std::size_t>(2 * index)] = NoFile;
            states_[static_cast<std::size_t>(2 * index + 1)] = NoFile;
            if (rack && rackNode)
                OneShot(NoiseChannel, TrainSoundPath(in.programFolder, rackNode->GetValue("racknoise")), in,
                        device);
        }
    }
    else if (s.scheme == "power")
    {
        // Follows the power control in steps of 5 a tick and settles on a multiple of 5 at or
        // below it. With power 52 it climbs to 50, then goes to 55, which is above 52, and back to
        // 50.
        float smoothed = Param(in, 14);
        if (smoothed < static_cast<float>(in.powerControl))
            smoothed += 5.0f;
        if (smoothed > static_cast<float>(in.powerControl))
            smoothed -= 5.0f;
        smoothed = std::clamp(smoothed, 0.0f, 100.0f);
        SetParam(in, 14, smoothed);
        s.selector = smoothed;
        s.twoChannel = true;
    }
    else if (s.scheme == "rpm")
    {
        s.selector = Param(in, 7);
        s.twoChannel = true;
        // Integer division turns the master controller into notches: 17 gives 32 / 33 = 0, 18
        // gives 1, 51 gives 2 and 84 gives 3.
        const int m = (in.masterControl + 15) / 33;
        const int p = static_cast<int>(Param(in, 13));
        if (m != p && in.inCab)
            OneShot(NoiseChannel, TrainSoundPath(in.programFolder, node.GetValue("select")), in, device);
        if (p == 0 && m > 0)
        {
            OneShot(StartupChannel, TrainSoundPath(in.programFolder, node.GetValue("startup")), in, device);
            // Five seconds during which the engine's own files stay silent under the start-up
            // sound.
            SetParam(in, 15, 5.0f);
        }
        if (p > 0 && m <= 0)
        {
            // Runs before the shutdown sound starts, because StartupChannel lies within these
            // channels and would be stopped too.
            for (int channel = 0; channel < 2 * StreamLimit; ++channel)
            {
                device.SetSoundVolume(slots_[static_cast<std::size_t>(channel)], LoadVolume);
                device.StopSound(slots_[static_cast<std::size_t>(channel)]);
            }
            OneShot(StartupChannel, TrainSoundPath(in.programFolder, node.GetValue("shutdown")), in, device);
        }
        if (m == 0 || Param(in, 15) > 0.0f)
        {
            s.selector = -10.0f;
            // An empty set makes TwoChannels release both channels, while the engine is off and
            // while the start-up timer runs.
            s.set.clear();
            s.amplitude = 0.0f;
        }
        // Stored after the comparisons above; written earlier, no notch change would be noticed.
        SetParam(in, 13, static_cast<float>(m));
    }

    // Taken after the scheme has run, so the echoes get the rack or adhesion set, or the emptied
    // one, that is really in use.
    if (index == 0)
        stream0Set_ = s.set;

    const int even = 2 * index;
    // The angle between the bogies in hundredths of a radian, a measure of how tight the curve is.
    // A difference of 0.1 gives 10 and a squeal volume of -(100 - 10) * 10 = -900.
    const float bogieTurn = std::fabs(in.bogieHeadings[0] - in.bogieHeadings[1]) * 100.0f;
    if (s.scheme == "squeal")
    {
        if (bogieTurn < 3.0f)
            ReleaseChannel(even, device);
        else if (states_[static_cast<std::size_t>(even)] == NoFile)
            LoopChannel(even, TrainSoundPath(in.programFolder, s.set), 0, -9999.0f, device);
        else
            device.SetSoundVolume(slots_[static_cast<std::size_t>(even)], -(100.0f - bogieTurn) * 10.0f);
    }
    else if (s.scheme == "brakeapply")
    {
        // The same pattern as the squeal, driven by amplitude: 0.5 gives 50 - 1000 = -950.
        if (s.amplitude < 0.25f)
            ReleaseChannel(even, device);
        else if (states_[static_cast<std::size_t>(even)] == NoFile)
            LoopChannel(even, TrainSoundPath(in.programFolder, s.set), 0, -9999.0f, device);
        else
            device.SetSoundVolume(slots_[static_cast<std::size_t>(even)], s.amplitude * 100.0f - 1000.0f);
    }
    else if (s.twoChannel)
    {
        TwoChannels(index, s, in, device);
    }
    else if (s.steam)
    {
        SteamChannels(index, s, dt, in, device);
    }
    else if (s.count <= 0 || s.set.empty())
    {
        ReleaseChannel(even, device);
    }
    else
    {
        const int k = ClampFile(s.selector / static_cast<float>(s.count), s.count);
        if (states_[static_cast<std::size_t>(even)] != k)
            LoopChannel(even, TrainSoundPath(in.programFolder, s.set, k), static_cast<std::uint8_t>(k), 0.0f,
                        device);
    }
}

void TrainSound::TwoChannels(int index, const Stream& s, const TrainSoundInputs& in, SoundSlots& device)
{
    // A stream without numbered files (or with its set emptied) is silent.
    const bool silent = s.count <= 0 || s.set.empty();
    const float step = silent ? 1.0f : 100.0f / static_cast<float>(s.count);
    const float S = s.selector;
    int even = -1;
    int odd = -1;
    float x = 0.0f;
    float w = 0.0f;
    if (!silent)
    {
        // Even and odd files each have a channel, so while S moves smoothly a file changes where
        // its side is quietest. Five files make a step of 20; S = 30 gives even 2 * trunc(50 / 40)
        // = 2, odd 2 * trunc(30 / 40) + 1 = 1, x = (30 - 40) / 20 = -0.5 and w = 0.5. At S = 40, w
        // is 1: file 2 is at its loudest as the odd side goes from 1 to 3.
        even = ClampFile(2.0f * std::trunc((S + step) / (2.0f * step)), s.count);
        odd = ClampFile(2.0f * std::trunc(S / (2.0f * step)) + 1.0f, s.count);
        x = (S - static_cast<float>(even) * step) / step;
        w = 1.0f - std::fabs(x);
    }
    if (index == 0)
    {
        stream0TwoChannel_ = true;
        stream0Weight_ = w;
    }
    for (int side = 0; side < 2; ++side)
    {
        const int channel = 2 * index + side;
        const auto c = static_cast<std::size_t>(channel);
        const int file = side == 0 ? even : odd;
        if (file < 0)
        {
            ReleaseChannel(channel, device);
            continue;
        }
        if (states_[c] != file)
        {
            device.SetSoundVolume(slots_[c], LoadVolume);
            // The state stays NoFile after this release, so the branch is taken again each tick
            // until the even side moves on to file 2.
            if (s.noZero && side == 0 && file == 0)
            {
                ReleaseChannel(channel, device);
                continue;
            }
            LoopChannel(channel, TrainSoundPath(in.programFolder, s.set, file),
                        static_cast<std::uint8_t>(file), LoadVolume, device);
        }
        else
        {
            // w is the even file's weight, so the share is what a side lacks of full weight. With
            // amplitude 1, w = 0.5 gives both sides -2000 * 0.25 = -500; w = 1 gives the even side
            // 0, full volume, and the odd side -2000.
            const float share = side == 0 ? 1.0f - w : w;
            device.SetSoundVolume(slots_[c], -2000.0f * s.amplitude * share * share);
        }
        // 0 stands for the file's own rate, as in OneShot.
        int hertz = 0;
        if (s.frequencyControl)
        {
            // Each file rises in pitch as S passes its own centre. At S = 30 in steps of 20 with
            // frequency 1, the even file has offset -0.5 and gets 11375, the odd one 0.5 and
            // 12125.
            const float offset = side == 0 ? x : (S - static_cast<float>(odd) * step) / step;
            hertz = static_cast<int>(11000.0f + 1500.0f * s.frequency * (offset + 1.0f) / 2.0f);
        }
        device.SetSoundFrequency(slots_[c], hertz);
    }
}

void TrainSound::SteamChannels(int index, const Stream& s, float dt, const TrainSoundInputs& in,
                               SoundSlots& device)
{
    const int even = 2 * index;
    const int odd = even + 1;
    if (s.count <= 0 || s.set.empty())
    {
        ReleaseChannel(even, device);
        ReleaseChannel(odd, device);
        return;
    }
    // The even channel loops file 0 whatever the speed; the exhaust is on the odd channel.
    if (states_[static_cast<std::size_t>(even)] != 0)
        LoopChannel(even, TrainSoundPath(in.programFolder, s.set, 0), 0, 0.0f, device);

    const int k = ClampFile(s.selector / static_cast<float>(s.count), s.count);
    const float v = std::fabs(in.speed);
    const float b = in.beatDistance;
    sinceBeat_ += v * dt;
    // At speed the beats come too close together to play singly. A beat distance of 1.5 m at 6 m/s
    // is 0.25 s, below a beat limit of 0.3, so a loop takes over. A stream without a limit has
    // NaN, which compares false; the test of v avoids dividing by zero.
    const bool continuous = k > 0 || (v > 0.0f && b / v < s.beat);
    const auto o = static_cast<std::size_t>(odd);
    if (continuous)
    {
        // File 0 belongs to the even channel, so the continuous exhaust starts at file 1.
        const int file = std::max(k, 1);
        if (states_[o] != file)
            LoopChannel(odd, TrainSoundPath(in.programFolder, s.set, file), static_cast<std::uint8_t>(file),
                        0.0f, device);
    }
    else if ((sinceBeat_ > b && in.powerControl > 3) || states_[o] != NoFile)
    {
        OneShot(odd, TrainSoundPath(in.programFolder, s.set + "c"), in, device);
        sinceBeat_ = 0.0f;
    }
    // Set after OneShot, whose volume of 0 it overrides. Power 60 gives -40; below 5 the exhaust
    // drops to -2000.
    device.SetSoundVolume(slots_[o],
                          in.powerControl < 5 ? -2000.0f : -(100.0f - static_cast<float>(in.powerControl)));
}

void TrainSound::RunEffect(const cXmlNode& effect, const TrainSoundInputs& in, SoundSlots& device)
{
    for (int i = 0; i < effect.GetChildCount(); ++i)
    {
        const cXmlNode& condition = *effect.GetChild(i);
        if (!platform::EqualsNoCase(condition.GetTag(), "condition"))
            continue;
        const std::string variable = Lower(condition, "variable");
        const std::string value = Lower(condition, "value");
        bool holds = false;
        // Values are compared in lower case. A variable other than the two handled here leaves the
        // condition false, which keeps the effect from playing.
        if (variable == "power")
            holds = value == "true" ? in.powerControl > 0 : value == "false" && in.powerControl == 0;
        else if (variable == "accelerate")
        {
            const auto v = static_cast<float>(platform::ParseDouble(value));
            // True only in the tick that crosses the speed upwards: with v = 5, going from 4.9 to
            // 5.1 plays the sound and staying at 5.1 does not.
            holds = in.speed >= v && previousSpeed_ < v;
        }
        // The conditions are joined by and: the first that fails ends the effect without a sound.
        if (!holds)
            return;
    }
    OneShot(OneShotChannel, TrainSoundPath(in.programFolder, effect.GetValue("sound")), in, device);
}

void TrainSound::TunnelEchoes(const TrainSoundInputs& in, SoundSlots& device)
{
    if (!(in.inCab && in.followed && in.darkness > 25 && stream0TwoChannel_))
    {
        for (int echo = FirstEchoChannel; echo < FirstEchoChannel + 4; ++echo)
        {
            device.SetSoundVolume(slots_[static_cast<std::size_t>(echo)], LoadVolume);
            ReleaseChannel(echo, device);
        }
        return;
    }
    for (int side = 0; side < 2; ++side)
    {
        const std::uint8_t file = states_[static_cast<std::size_t>(side)];
        const float volume = side == 0 ? -1000.0f * stream0Weight_ : -1000.0f * (1.0f - stream0Weight_);
        // Two echoes per side: channels 8 and 10 repeat channel 0, and 9 and 11 repeat channel 1,
        // so both places hear the whole cross-fade.
        for (int echo : {FirstEchoChannel + side, FirstEchoChannel + 2 + side})
        {
            if (file == NoFile)
                ReleaseChannel(echo, device);
            else if (states_[static_cast<std::size_t>(echo)] != file)
                LoopChannel(echo, TrainSoundPath(in.programFolder, stream0Set_, file), file, volume, device);
            else
                device.SetSoundVolume(slots_[static_cast<std::size_t>(echo)], volume);
        }
    }
}

void TrainSound::PlaceSlots(const TrainSoundInputs& in, SoundSlots& device)
{
    const SoundPoint p = Relative(in);
    // Three metres along the vehicle's heading; with heading 0, channels 8 and 9 lie at x + 3 and
    // channels 10 and 11 at x - 3.
    const float dx = 3.0f * std::cos(in.endHeading);
    const float dy = 3.0f * std::sin(in.endHeading);
    for (int channel = 0; channel < SlotCount; ++channel)
    {
        const int slot = slots_[static_cast<std::size_t>(channel)];
        if (slot < 0)
            continue;
        // The echoes come from the tunnel walls ahead of and behind the cab.
        const float side = channel == 8 || channel == 9     ? 1.0f
                           : channel == 10 || channel == 11 ? -1.0f
                                                            : 0.0f;
        // The device takes height as its second coordinate, between plan x and y.
        device.SetSoundPosition(slot, p.x + side * dx, p.height, p.y + side * dy);
    }
}

void TrainSound::Play(TrainSoundKind kind, bool loop, TrainSoundInputs& in, SoundSlots& device)
{
    if (in.runningAhead || in.roadVehicle || !in.soundOn || !device.SoundEnabled() || !Audible(in))
        return;
    const cXmlNode* section = in.section;
    const auto value = [section](std::string_view name)
    { return section ? section->GetValue(name) : std::string(); };
    const auto brakes = [section](std::string_view name)
    {
        const cXmlNode* node = section ? section->FindChild("brakes") : nullptr;
        return node ? node->GetValue(name) : std::string();
    };
    // Every kind but the horn uses this channel, so a new sound is handed the slot of the one
    // before, and the end of the AWS caution takes the slot of its loop.
    int channel = OneShotChannel;
    std::string name;
    switch (kind)
    {
    case TrainSoundKind::BrakeRelease:
        name = brakes("release");
        break;
    case TrainSoundKind::AwsBell:
        name = "AWSbell";
        break;
    case TrainSoundKind::AwsCaution:
        name = "AWScaution";
        break;
    case TrainSoundKind::BrakeApply:
        name = brakes("apply");
        break;
    case TrainSoundKind::DoorsOpen:
        name = value("doorsopen");
        break;
    case TrainSoundKind::DoorsClose:
        name = value("doorsclose");
        break;
    case TrainSoundKind::AwsCautionLoop:
        name = "AWScautloop";
        break;
    case TrainSoundKind::AwsCautionEnd:
        name = "AWScautend";
        break;
    case TrainSoundKind::GuardsWhistle:
        name = value("ra");
        if (name.empty())
            name = "gwhistle";
        break;
    case TrainSoundKind::Couple:
        name = "couple";
        break;
    case TrainSoundKind::Horn:
    default:
        channel = HornChannel;
        name = value("horn");
        if (name.empty())
            name = in.whistle ? "whistle" : "horn";
        break;
    }
    OneShot(channel, TrainSoundPath(in.programFolder, name), in, device, loop);
    // Judged by the slot after the attempt, since PlaySound may give none.
    if (channel == HornChannel)
        hornSounding_ = slots_[HornChannel] >= 0;
}

void TrainSound::StopHorn(SoundSlots* device)
{
    // Dropped before the test below, so a request that has not sounded yet is cancelled too.
    hornRequest_ = false;
    if (!hornSounding_)
        return;
    hornSounding_ = false;
    // Stopped but not released: the slot stays with the channel for the next horn.
    if (device && slots_[HornChannel] >= 0)
        device->StopSound(slots_[HornChannel]);
}

void TrainSound::SoundHorn(TrainSoundInputs& in, SoundSlots* device)
{
    if (in.runningAhead)
        return;
    if (device)
        Play(TrainSoundKind::Horn, false, in, *device);
    else
        hornRequest_ = true;
}

void TrainSound::AwsIndication(bool caution, TrainSoundInputs& in, SoundSlots* device)
{
    if (!in.followed || in.roadVehicle)
        return;
    if (caution)
    {
        ShowStatus("AWSCAUTION");
        if (in.awsAcknowledge)
        {
            // Set even without a device: the parameter tracks the warning itself, and the sound
            // merely goes with it.
            SetParam(in, 22, 1.0f);
            if (device)
                Play(TrainSoundKind::AwsCautionLoop, true, in, *device);
        }
        else if (device)
        {
            Play(TrainSoundKind::AwsCaution, false, in, *device);
        }
        return;
    }
    ShowStatus("AWS BELL");
    // A clear indication also ends a caution still marked in the parameter.
    SetParam(in, 22, 0.0f);
    if (device)
        Play(TrainSoundKind::AwsBell, false, in, *device);
}
