// Synthesises the sounds of the starter library into a folder: tones, noise
// and their envelopes, written as mono 16-bit wave files, since the slots
// place every sound in space. Usage:
//   make_starter_sounds <folder>

#include "platform/sound/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr int Rate = 22050;
constexpr double TwoPi = 2.0 * std::numbers::pi;

// A sample at time t seconds, in -1..1.
using Voice = std::function<double(double t)>;

// A fixed white noise, the same on every run.
double Noise(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
}

// Noise smoothed by a one-pole low-pass filter; `smoothing` near 1 gives a
// low rumble, near 0 a hiss.
std::vector<double> FilteredNoise(double seconds, double smoothing, std::uint32_t seed)
{
    std::vector<double> samples(static_cast<std::size_t>(seconds * Rate));
    double level = 0.0;
    for (double& sample : samples)
    {
        level = smoothing * level + (1.0 - smoothing) * Noise(seed);
        sample = level / std::sqrt(1.0 - smoothing);
    }
    return samples;
}

// The sum of sines at the given frequencies, each with its own amplitude.
Voice Chord(std::vector<std::pair<double, double>> partials)
{
    return [partials](double t)
    {
        double sum = 0.0;
        for (const auto& [hertz, amplitude] : partials)
            sum += amplitude * std::sin(TwoPi * hertz * t);
        return sum;
    };
}

// Rises over `attack` seconds and falls over `release` seconds at the end.
double Envelope(double t, double seconds, double attack, double release)
{
    return std::clamp(std::min(t / attack, (seconds - t) / release), 0.0, 1.0);
}

bool Write(const std::filesystem::path& folder, const std::string& name, const std::vector<double>& samples)
{
    double peak = 1e-9;
    for (double s : samples)
        peak = std::max(peak, std::fabs(s));
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [peak](double s) { return static_cast<std::int16_t>(s / peak * 26000.0); });
    const std::string path = (folder / (name + ".wav")).string();
    if (!platform::sound::WriteMonoWaveFile(path, Rate, pcm))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::vector<double> Render(double seconds, const Voice& voice, double attack = 0.02, double release = 0.1)
{
    std::vector<double> samples(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        samples[i] = voice(t) * Envelope(t, seconds, attack, release);
    }
    return samples;
}

// A loop that repeats without a seam: whole cycles, no envelope.
std::vector<double> Loop(double seconds, const Voice& voice)
{
    std::vector<double> samples(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = voice(static_cast<double>(i) / Rate);
    return samples;
}

// Noise shaped by a decaying envelope: hiss of brakes, a steam beat.
std::vector<double> Burst(double seconds, double smoothing, double decay, std::uint32_t seed)
{
    std::vector<double> samples = FilteredNoise(seconds, smoothing, seed);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        samples[i] *= std::exp(-t / decay) * Envelope(t, seconds, 0.005, 0.02);
    }
    return samples;
}

// Steam: a hiss of the cylinders at rest (0), then chuffs at `beats` per
// second, four to a wheel turn, the first of each four a little stronger.
std::vector<double> Chuffs(double beatsPerSecond, std::uint32_t seed)
{
    const double beat = 1.0 / beatsPerSecond;
    const double seconds = beat * 4.0;
    std::vector<double> samples = FilteredNoise(seconds, 0.6, seed);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        const double inBeat = std::fmod(t, beat);
        const double strength = std::fmod(t, seconds) < beat ? 1.0 : 0.8;
        samples[i] *= 0.15 + strength * std::exp(-inBeat / (beat * 0.25));
    }
    return samples;
}

// Wheels on jointed rail: a rumble with a double click at each joint.
std::vector<double> Running(double clicksPerSecond, double rumble, std::uint32_t seed)
{
    const double period = 1.0 / clicksPerSecond;
    std::vector<double> samples = FilteredNoise(period * 4.0, rumble, seed);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = std::fmod(static_cast<double>(i) / Rate, period);
        const double click = std::exp(-t / 0.01) + std::exp(-std::max(0.0, t - 0.12) / 0.01) * (t > 0.12);
        samples[i] = samples[i] * 0.6 + click * std::sin(TwoPi * 180.0 * t) * 0.8;
    }
    return samples;
}

std::vector<double> Mix(std::vector<double> a, const std::vector<double>& b, double weight)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        a[i] += weight * b[i];
    return a;
}

// A lever of a signal box frame moving: the catch handle's click, the
// rumble of the lever in its quadrant, then the clunk of it coming home;
// pulling over is slower than putting back.
std::vector<double> Lever(double travel, std::uint32_t seed)
{
    const double seconds = travel + 0.25;
    std::vector<double> samples = FilteredNoise(seconds, 0.9, seed);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        const double rumble = t < travel ? 0.3 * std::sin(std::numbers::pi * t / travel) : 0.0;
        const double click = std::exp(-t / 0.008) * std::sin(TwoPi * 2200.0 * t);
        const double home = t >= travel ? std::exp(-(t - travel) / 0.05) : 0.0;
        samples[i] = samples[i] * (rumble + home) + click + home * std::sin(TwoPi * 140.0 * (t - travel));
    }
    return samples;
}

// A block bell ringing a code: each digit a group of strokes, groups a pause
// apart. Bells of the two directions have different tones.
std::vector<double> BellCode(const std::string& code, double hertz)
{
    constexpr double Stroke = 0.25;
    constexpr double Pause = 0.6;
    std::vector<double> strokes;
    double at = 0.0;
    for (char digit : code)
    {
        for (int k = 0; k < digit - '0'; ++k)
        {
            strokes.push_back(at);
            at += Stroke;
        }
        at += Pause - Stroke;
    }
    const Voice ring = Chord({{hertz, 1.0}, {hertz * 2.76, 0.5}, {hertz * 5.4, 0.25}});
    std::vector<double> samples(static_cast<std::size_t>((at + 0.8) * Rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        for (double start : strokes)
        {
            if (t >= start)
                samples[i] += std::exp(-(t - start) / 0.2) * ring(t - start);
        }
    }
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_starter_sounds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    bool ok = true;
    // Horn and whistles.
    ok &=
        Write(folder, "horn", Render(1.2, Chord({{311.0, 1.0}, {370.0, 0.9}, {622.0, 0.3}, {740.0, 0.25}})));
    ok &= Write(folder, "whistle",
                Mix(Render(1.4, Chord({{880.0, 1.0}, {1108.0, 0.7}, {1760.0, 0.2}}), 0.08, 0.2),
                    Burst(1.4, 0.3, 1.0, 11u), 0.15));
    ok &= Write(folder, "gwhistle",
                Render(0.8, [](double t)
                       { return std::sin(TwoPi * (2800.0 * t + 8.0 * std::sin(TwoPi * 30.0 * t))); }));
    ok &= Write(folder, "pacific whistle",
                Mix(Render(1.8, Chord({{587.0, 1.0}, {740.0, 0.8}, {880.0, 0.6}}), 0.1, 0.3),
                    Burst(1.8, 0.2, 2.0, 12u), 0.2));

    // The cab's warning system: a bell for clear, a horn for caution.
    ok &= Write(folder, "AWSbell",
                Render(
                    1.0,
                    [](double t) {
                        return std::exp(-t / 0.25) * Chord({{1200.0, 1.0}, {2760.0, 0.4}, {4100.0, 0.2}})(t);
                    },
                    0.002, 0.05));
    const Voice buzzer = Chord({{600.0, 1.0}, {1800.0, 0.33}, {3000.0, 0.2}});
    ok &= Write(folder, "AWScaution", Render(1.5, buzzer));
    ok &= Write(folder, "AWScautloop", Loop(0.5, buzzer));
    ok &= Write(folder, "AWScautend", Render(0.2, buzzer, 0.002, 0.15));

    // Brakes and doors.
    ok &= Write(folder, "brake release", Burst(1.5, 0.2, 0.5, 21u));
    ok &= Write(
        folder, "brake apply",
        Mix(Burst(1.0, 0.3, 0.3, 22u), Render(1.0, Chord({{2100.0, 1.0}, {2150.0, 0.5}}), 0.2, 0.3), 0.3));
    ok &= Write(folder, "door open", Mix(Burst(0.8, 0.9, 0.4, 23u), Render(0.8, Chord({{90.0, 1.0}})), 0.3));
    ok &= Write(folder, "door close", Burst(0.4, 0.95, 0.08, 24u));
    ok &= Write(folder, "couple", Burst(0.3, 0.9, 0.05, 25u));

    // Steam: the rest hiss, three chuff rates and the single beat.
    ok &= Write(folder, "pacific chuff0", FilteredNoise(2.0, 0.1, 31u));
    const double rates[] = {4.0, 8.0, 14.0};
    for (int k = 0; k < 3; ++k)
        ok &= Write(folder, "pacific chuff" + std::to_string(k + 1),
                    Chuffs(rates[k], 32u + static_cast<std::uint32_t>(k)));
    ok &= Write(folder, "pacific chuffc", Burst(0.18, 0.6, 0.06, 35u));

    // Coaches and wagons: running at four speeds and the squeal on curves.
    for (int k = 0; k < 4; ++k)
        ok &= Write(folder, "coach run" + std::to_string(k),
                    Running(0.8 + 1.2 * k, 0.97 - 0.02 * k, 41u + static_cast<std::uint32_t>(k)));
    ok &= Write(
        folder, "flange squeal",
        Loop(1.0, [](double t) { return std::sin(TwoPi * (2500.0 * t + 3.0 * std::sin(TwoPi * 5.0 * t))); }));

    // The signal box: levers pulled over ("NR") and put back ("RN"), and the
    // block bells of the A and B instruments ringing their codes.
    ok &= Write(folder, "LeverNR", Lever(0.6, 51u));
    ok &= Write(folder, "LeverRN", Lever(0.35, 52u));
    for (const char* code : {"1", "2", "21"})
    {
        ok &= Write(folder, std::string("Bell_A") + code, BellCode(code, 1400.0));
        ok &= Write(folder, std::string("Bell_B") + code, BellCode(code, 1150.0));
    }
    return ok ? 0 : 1;
}
