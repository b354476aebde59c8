/*
 * Plays generated wave files through OpenAlSoundSlots into a loopback output and measures the
 * samples that come out, so no sound card or real time is involved. The fixture writes a long and
 * a short tone, and Render pulls the next stretch of sound and reduces it to levels and a
 * frequency. Time passes for the sounds only while Render runs, so a test must render before it
 * can expect a sound to have ended. Messages from the slots gather in status_. The last test does
 * without an output and builds its own slots.
 */
#include "platform/sound/OpenAlSoundSlots.h"
#include "platform/sound/WaveFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace platform::sound;

namespace
{

constexpr int OutputRate = 44100;

// Mono samples of a sine at about half of the 16-bit range. The count is truncated: 0.05 s at
// 22050 Hz is 1102.5, giving 1102 samples.
std::vector<std::int16_t> Sine(double hertz, int rate, double seconds)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(
            16000.0 * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
    return samples;
}

// A file libsndfile writes in a format the slots refuse.
void WriteFile(const std::string& path, int format, int channels)
{
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> frames(static_cast<std::size_t>(2205 * channels), 1000);
    // The count is in frames, not samples: 2205 frames are 0.1 s, and a stereo file takes 4410
    // values from the buffer.
    sf_writef_short(file, frames.data(), 2205);
    sf_close(file);
}

// What Render measured: the root-mean-square level of each channel, where full scale is about 1,
// and the frequency in hertz, which is 0 for silence.
struct Rendered
{
    double left = 0.0;
    double right = 0.0;
    double hertz = 0.0;
};

class OpenAlSoundSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto output = SoundOutput::OpenLoopback(OutputRate);
        ASSERT_NE(output, nullptr) << "OpenAL Soft's loopback device is missing";
        slots_ = std::make_unique<OpenAlSoundSlots>(std::move(output), [this](const std::string& text)
                                                    { status_.push_back(text); });
        // At 22050 Hz a 441 Hz wave takes exactly 50 samples, and one second holds 441 whole
        // waves, so the loop joins without a jump that would disturb the measurements.
        ASSERT_TRUE(WriteMonoWaveFile(Path("tone.wav"), 22050, Sine(441.0, 22050, 1.0)));
        ASSERT_TRUE(WriteMonoWaveFile(Path("short.wav"), 22050, Sine(441.0, 22050, 0.05)));
    }

    std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }

    // Root-mean-square level of each channel over the next `seconds`, and
    // the frequency of the louder one counted by its rising zero crossings.
    // A first short block lets gain and pitch changes settle.
    Rendered Render(double seconds = 0.2)
    {
        // Samples are interleaved left and right, so every buffer needs two floats a frame. These
        // 2048 frames, about 46 ms, also count as playing time for the sounds.
        std::vector<float> settle(2 * 2048);
        slots_->GetOutput()->Render(settle.data(), 2048);
        const int frames = static_cast<int>(OutputRate * seconds);
        std::vector<float> buffer(static_cast<std::size_t>(frames) * 2);
        slots_->GetOutput()->Render(buffer.data(), frames);
        Rendered result;
        int crossings = 0;
        for (int i = 0; i < frames; ++i)
        {
            const float l = buffer[static_cast<std::size_t>(2 * i)];
            const float r = buffer[static_cast<std::size_t>(2 * i + 1)];
            result.left += l * l;
            result.right += r * r;
            // The sum of both channels is tested, so a tone heard mostly on one side still counts.
            // A crossing is a step from below zero to zero or above, one for each wave.
            if (i > 0 &&
                buffer[static_cast<std::size_t>(2 * i - 2)] + buffer[static_cast<std::size_t>(2 * i - 1)] <
                    0 &&
                l + r >= 0)
                ++crossings;
        }
        result.left = std::sqrt(result.left / frames);
        result.right = std::sqrt(result.right / frames);
        // Over 0.2 s each crossing stands for 5 Hz: 441 Hz makes 88 or 89 of them, read as 440 or
        // 445. The tests therefore allow 15 Hz either way.
        result.hertz = crossings / seconds;
        return result;
    }

    // Adding both channels gives one loudness figure, which the tests compare as a ratio or with
    // zero.
    static double Level(const Rendered& r) { return r.left + r.right; }

    TemporaryFolder folder_;
    std::vector<std::string> status_;
    // Declared last and so destroyed first, while status_, which its callback writes to, still
    // exists.
    std::unique_ptr<OpenAlSoundSlots> slots_;
};

// Volume -2000 gives 10^-1 = 0.1 and -6000 gives 10^-3. The formula would still give 0.00001 at
// -10000, but from there down the gain is exactly 0. The tolerance is a thousandth of the expected
// gain, so it is zero for those last cases and they must match exactly.
TEST(SoundVolumeTest, GainIsTenToTheVolumeOverTwoThousand)
{
    const struct
    {
        int volume;
        float gain;
    } cases[] = {{0, 1.0f},      {-2000, 0.1f}, {-6000, 0.001f}, {-9999, 1.00115e-5f},
                 {-10000, 0.0f}, {-20000, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(GainOfVolume(c.volume), c.gain, c.gain * 1e-3f) << c.volume;
}

TEST_F(OpenAlSoundSlotsTest, VolumeScalesTheLevelAndSilenceIsSilent)
{
    // A slot of -1 asks for the lowest free one, which is 0 in a fresh set.
    const int slot = slots_->PlaySound(Path("tone.wav"), true, -1);
    ASSERT_EQ(slot, 0);
    const double full = Level(Render());
    // Guards the division below: a ratio to a level near zero would mean nothing.
    ASSERT_GT(full, 0.05);
    slots_->SetSoundVolume(slot, -2000);
    EXPECT_NEAR(Level(Render()) / full, 0.1, 0.01);
    slots_->SetSoundVolume(slot, -10000);
    EXPECT_EQ(Level(Render()), 0.0);
}

TEST_F(OpenAlSoundSlotsTest, FrequencyIsThePlaybackRateOfTheFile)
{
    const int slot = slots_->PlaySound(Path("tone.wav"), true, 3);
    ASSERT_EQ(slot, 3);
    EXPECT_NEAR(Render().hertz, 441.0, 15.0);
    // The file was recorded at 22050 Hz, so 44100 plays it twice as fast and 441 Hz becomes 882. A
    // frequency of 0 goes back to the file's own rate.
    slots_->SetSoundFrequency(slot, 44100);
    EXPECT_NEAR(Render().hertz, 882.0, 15.0);
    slots_->SetSoundFrequency(slot, 0);
    EXPECT_NEAR(Render().hertz, 441.0, 15.0);
}

TEST_F(OpenAlSoundSlotsTest, SoundsFallOffGentlyWithDistanceAndComeFromTheirSide)
{
    const int slot = slots_->PlaySound(Path("tone.wav"), true, -1);
    slots_->SetSoundPosition(slot, 0.0f, 0.0f, 1.0f);
    const double near = Level(Render());
    // Inverse distance with a rolloff of 1/8: half the level at 9 m.
    slots_->SetSoundPosition(slot, 0.0f, 0.0f, 9.0f);
    // With full level at 1 m the factor is 1 / (1 + (9 - 1) / 8) = 0.5.
    EXPECT_NEAR(Level(Render()) / near, 0.5, 0.03);

    // Until the listener is turned, +x is its right-hand side.
    slots_->SetSoundPosition(slot, 5.0f, 0.0f, 0.0f);
    const Rendered right = Render();
    EXPECT_GT(right.right, 2.0 * right.left);
    // Facing +x with y up, +z lies to the left in these left-handed axes.
    slots_->OrientListener(1.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    slots_->SetSoundPosition(slot, 0.0f, 0.0f, 5.0f);
    const Rendered left = Render();
    EXPECT_GT(left.left, 2.0 * left.right);
}

TEST_F(OpenAlSoundSlotsTest, OnceEndsLoopGoesOnStopPausesAndReleaseEmpties)
{
    const int once = slots_->PlaySound(Path("short.wav"), false, 0);
    const int loop = slots_->PlaySound(Path("short.wav"), true, 1);
    // With the settling block this plays about 0.25 s, several times the 0.05 s of the file. The
    // sound played once is over by then but keeps its slot until it is released.
    Render(0.2);
    EXPECT_FALSE(slots_->IsPlaying(once));
    EXPECT_TRUE(slots_->IsOccupied(once));
    EXPECT_TRUE(slots_->IsPlaying(loop));

    slots_->StopSound(loop);
    EXPECT_FALSE(slots_->IsPlaying(loop));
    EXPECT_EQ(Level(Render()), 0.0);

    // Played again in its slot, from the start.
    EXPECT_EQ(slots_->PlaySound(Path("tone.wav"), false, loop), loop);
    // The same slot number is used again without a release in between; a stopped sound gives way
    // to the new one.
    EXPECT_TRUE(slots_->IsPlaying(loop));
    EXPECT_GT(Level(Render()), 0.05);

    slots_->ReleaseSound(loop);
    EXPECT_FALSE(slots_->IsOccupied(loop));
    EXPECT_EQ(Level(Render()), 0.0);
}

// Held, nothing is heard: what played pauses, and sounds asked for meanwhile
// wait in their slots. Resumed, the loops among them play on unless their
// owners stopped them meanwhile; a sound played once is over by then.
TEST_F(OpenAlSoundSlotsTest, HeldNothingIsHeardAndResumedTheLoopsGoOn)
{
    const int loop = slots_->PlaySound(Path("tone.wav"), true, -1);
    const int once = slots_->PlaySound(Path("tone.wav"), false, -1);
    const int stoppedBefore = slots_->PlaySound(Path("tone.wav"), true, -1);
    const int stoppedWhileHeld = slots_->PlaySound(Path("tone.wav"), true, -1);
    slots_->StopSound(stoppedBefore);
    // Only about a quarter of the one-second tone has been played by now, so the sound played once
    // is still unfinished when the hold begins.
    ASSERT_GT(Level(Render()), 0.05);

    slots_->Hold();
    // Asking for a sound during a hold still hands out a slot, so callers can keep the number and
    // use it after Resume.
    const int loopAskedFor = slots_->PlaySound(Path("tone.wav"), true, -1);
    const int onceAskedFor = slots_->PlaySound(Path("tone.wav"), false, -1);
    ASSERT_GE(loopAskedFor, 0);
    ASSERT_GE(onceAskedFor, 0);
    slots_->StopSound(stoppedWhileHeld);
    EXPECT_EQ(Level(Render()), 0.0);

    slots_->Resume();
    // Each row is one combination of loop or once, started before or during the hold, and stopped
    // or not. Only loops that nobody stopped play on.
    const struct
    {
        const char* what;
        int slot;
        bool plays;
    } after[] = {
        {"a loop", loop, true},
        {"a sound played once", once, false},
        {"a loop stopped before", stoppedBefore, false},
        {"a loop stopped while held", stoppedWhileHeld, false},
        {"a loop asked for while held", loopAskedFor, true},
        {"a sound asked for once while held", onceAskedFor, false},
    };
    for (const auto& sound : after)
        EXPECT_EQ(slots_->IsPlaying(sound.slot), sound.plays) << sound.what;
    EXPECT_GT(Level(Render()), 0.05);
}

TEST_F(OpenAlSoundSlotsTest, SlotsAreTakenLowestFirstAndNeverBeyondThirty)
{
    for (int expected = 0; expected < SoundSlotCount; ++expected)
    {
        ASSERT_EQ(slots_->PlaySound(Path("tone.wav"), true, -1), expected);
        // Each slot gets a volume of its own, so the loop further down would notice a slot that
        // received another one's setting.
        slots_->SetSoundVolume(expected, static_cast<float>(-expected));
    }
    EXPECT_EQ(slots_->PlaySound(Path("tone.wav"), true, -1), -1);
    // Slots count from 0, so SoundSlotCount itself is the first number out of range.
    EXPECT_EQ(slots_->PlaySound(Path("tone.wav"), true, SoundSlotCount), -1);
    for (int slot = 0; slot < SoundSlotCount; ++slot)
    {
        EXPECT_TRUE(slots_->IsPlaying(slot));
        EXPECT_EQ(slots_->GetSoundVolume(slot), -slot);
    }

    slots_->ReleaseSound(7);
    // Slot 7 is the only gap, so the search for a free slot has to find it among occupied ones.
    EXPECT_EQ(slots_->PlaySound(Path("tone.wav"), true, -1), 7);
}

TEST_F(OpenAlSoundSlotsTest, UnusableFilesAreReportedAndLeaveTheSlotEmpty)
{
    WriteFile(Path("stereo.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2);
    WriteFile(Path("float.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1);
    WriteFile(Path("sound.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1);
    folder_.Write("text.wav", "not a wave");
    const struct
    {
        std::string file;
        std::string status;
    } cases[] = {
        {Path("missing.wav"), "Failed to open wave file: " + Path("missing.wav")},
        {Path("text.wav"), "Failed to open wave file: " + Path("text.wav")},
        {Path("sound.aiff"), "Invalid wave file format: " + Path("sound.aiff")},
        {Path("stereo.wav"), "Wave file must be mono for 3D control."},
        {Path("float.wav"), "Wave file must be PCM for 3D control."},
    };
    // Slot 5 holds a playing loop before each attempt, which shows that a refused file also ends
    // what was there and does not leave the old sound running. Exactly one message is expected for
    // each file.
    for (const auto& c : cases)
    {
        ASSERT_EQ(slots_->PlaySound(Path("tone.wav"), true, 5), 5);
        status_.clear();
        EXPECT_EQ(slots_->PlaySound(c.file, true, 5), -1) << c.file;
        EXPECT_FALSE(slots_->IsOccupied(5)) << c.file;
        EXPECT_EQ(status_, std::vector<std::string>{c.status});
    }
}

TEST_F(OpenAlSoundSlotsTest, VolumeIsClampedAndTruncated)
{
    const int slot = slots_->PlaySound(Path("tone.wav"), true, -1);
    const struct
    {
        float set;
        int kept;
    } cases[] = {{500.0f, 0}, {-20000.0f, -10000}, {-1234.7f, -1234}, {-0.5f, 0}};
    for (const auto& c : cases)
    {
        slots_->SetSoundVolume(slot, c.set);
        EXPECT_EQ(slots_->GetSoundVolume(slot), c.kept) << c.set;
    }
}

// Each tick takes 25 off the volume: 399 ticks bring 0 to -9975, and the 400th reaches -10000. The
// quiet loop would pass the limit on its first tick, from -9990 to -10015, and is held at -10000.
// The loop counts as playing even when silent.
TEST_F(OpenAlSoundSlotsTest, PausedFadeSilencesALoopInFourHundredTicksAndKeepsItPlaying)
{
    const int loud = slots_->PlaySound(Path("tone.wav"), true, -1);
    const int quiet = slots_->PlaySound(Path("tone.wav"), true, -1);
    slots_->SetSoundVolume(quiet, -9990);
    for (int tick = 0; tick < 399; ++tick)
        slots_->FadeSounds();
    EXPECT_EQ(slots_->GetSoundVolume(loud), -9975);
    EXPECT_EQ(slots_->GetSoundVolume(quiet), -10000);
    slots_->FadeSounds();
    EXPECT_EQ(slots_->GetSoundVolume(loud), -10000);
    slots_->FadeSounds();
    EXPECT_EQ(slots_->GetSoundVolume(loud), -10000);
    EXPECT_TRUE(slots_->IsPlaying(loud));
    EXPECT_EQ(Level(Render()), 0.0);
}

TEST_F(OpenAlSoundSlotsTest, ReplaceSoundPlaysInTheSlotWhetherOrNotItWasEmpty)
{
    EXPECT_EQ(slots_->ReplaceSound(Path("short.wav"), false, 9), 9);
    EXPECT_TRUE(slots_->IsPlaying(9));
    EXPECT_EQ(slots_->ReplaceSound(Path("tone.wav"), true, 9), 9);
    // This outlasts short.wav, so a sound still playing afterwards must be the looping tone that
    // replaced it.
    Render(0.2);
    EXPECT_TRUE(slots_->IsPlaying(9));
}

TEST(SilentSoundSlotsTest, WithoutAnOutputNothingPlaysAndFilesAreStillChecked)
{
    TemporaryFolder folder;
    const std::string tone = (folder.Path() / "tone.wav").string();
    ASSERT_TRUE(WriteMonoWaveFile(tone, 22050, Sine(441.0, 22050, 0.1)));
    std::vector<std::string> status;
    // A null output is a valid state: PlaySound returns -1 without a message, and the setters must
    // cope with having nothing to act on.
    OpenAlSoundSlots slots(nullptr, [&](const std::string& text) { status.push_back(text); });
    EXPECT_EQ(slots.PlaySound(tone, true, -1), -1);
    EXPECT_FALSE(slots.IsOccupied(0));
    EXPECT_TRUE(status.empty());
    slots.SetSoundVolume(0, -100);
    slots.FadeSounds();
    slots.PlaceListener(1, 2, 3);
    slots.OrientListener(1, 0, 0, 0, 1, 0);
    // The file is checked even though nothing could play it, so a missing one is still reported.
    EXPECT_EQ(slots.PlaySound((folder.Path() / "missing.wav").string(), true, -1), -1);
    EXPECT_EQ(status.size(), 1u);
}

} // namespace
