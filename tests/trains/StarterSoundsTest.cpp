/*
 * Plays the starter stock's sounds into a recording device and checks the files that were asked
 * for. Each of four vehicles is loaded from a copy of the program's data, run from a crawl to full
 * speed through TrainSound, and then made to play each kind of sound once. The paths gathered from
 * all four are read as wave files and counted against the sound folder, so a missing file and a
 * superfluous one both fail.
 */
#include "platform/sound/WaveFile.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/RecordingSoundSlots.h"
#include "trains/TrainSound.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>

namespace
{

// The starter stock with the sounds the build made for it.
class StarterSoundsTest : public LibraryFixture
{
protected:
    StarterSoundsTest()
    {
        const std::filesystem::path source = std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data";
        std::filesystem::copy(source.lexically_normal(), folder_.Path(),
                              std::filesystem::copy_options::recursive);
        // Without the recursive option this copies the files directly in the folder but none of
        // its subfolders. Neither copy may overwrite: a file already there under the same name
        // throws.
        std::filesystem::copy(VIREON_STARTER_SOUNDS, folder_.Path() / "sound");
    }
};

TEST_F(StarterSoundsTest, EverySoundTheStockPlaysIsAMonoWaveFile)
{
    StockIndex.Load();
    std::set<std::string> played;
    for (const char* name : {"Tallow Pacific", "Green Coach", "Maroon Coach", "Open Wagon"})
    {
        SCOPED_TRACE(name);
        cLibraryEntry* stock = StockIndex.FindModel(name);
        ASSERT_NE(stock, nullptr);
        stock->LoadModelFile();
        ASSERT_NE(stock->GetSoundSection(), nullptr);

        // Inputs, device and sound are made afresh for each vehicle, so the null section set at
        // the end does not carry over to the next.
        std::array<float, 32> params{};
        TrainSoundInputs in;
        in.section = stock->GetSoundSection();
        in.programFolder = folder_.Path().string();
        in.params = params;
        in.maxSpeed = 40.0f;
        in.beatDistance = 1.5f;
        in.powerControl = 60;
        in.bogieHeadings = {0.0f, 0.1f};
        RecordingSoundSlots device;
        TrainSound sound;
        // Slow enough for single beats, then up to full speed.
        in.speed = 0.5f;
        // Forty steps of 0.1 s at a speed of 0.5 cover a distance of 2, enough to pass the beat
        // distance of 1.5 once.
        for (int step = 0; step < 40; ++step)
            sound.Update(0.1f, in, &device);
        for (int step = 0; step <= 40; ++step)
        {
            in.speed = static_cast<float>(step);
            sound.Update(0.1f, in, &device);
        }
        // The loop relies on Couple having the highest value of the kinds; one placed after it
        // would not be played here.
        for (int kind = 0; kind <= static_cast<int>(TrainSoundKind::Couple); ++kind)
            sound.Play(static_cast<TrainSoundKind>(kind), false, in, device);
        // The stock's defaults, for stock that names no horn of its own.
        in.section = nullptr;
        in.whistle = true;
        sound.Play(TrainSoundKind::Horn, false, in, device);
        EXPECT_GT(device.GetPlayed().size(), 4u);
        for (const auto& p : device.GetPlayed())
            played.insert(p.path);
    }
    // The set holds a path once however many vehicles play it, so shared sounds are read and
    // counted a single time.
    for (const std::string& path : played)
    {
        platform::sound::WaveFile wave;
        ASSERT_EQ(platform::sound::ReadWaveFile(path, wave), platform::sound::WaveReadResult::Ok) << path;
        EXPECT_EQ(wave.channels, 1) << path;
        EXPECT_TRUE(wave.pcm) << path;
        EXPECT_GT(wave.samples.size(), 1000u) << path;
    }
    // Nothing is made that no stock plays, beside the lever frames' levers
    // and block bells.
    std::ptrdiff_t made = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "sound"))
    {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        if (name.rfind("Lever", 0) != 0 && name.rfind("Bell_", 0) != 0)
            ++made;
    }
    // Only the numbers are compared, so a file reached by two spellings of its path would count
    // twice among the played.
    EXPECT_EQ(static_cast<std::ptrdiff_t>(played.size()), made);
    EXPECT_TRUE(host_.Messages().empty());
}

} // namespace
