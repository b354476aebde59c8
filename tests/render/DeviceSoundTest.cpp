/*
 * Checks through OpenAL where the device puts the listener and how a paused view fades a sound.
 * The fixture opens a loopback output, which mixes into memory and needs no sound card, and hands
 * it to the view's device if it opened. Where it did not, HasSound() is false and the tests skip
 * themselves.
 */
#include "platform/sound/WaveFile.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/TemporaryFolder.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <array>

namespace
{

class DeviceSoundTest : public HeadlessTrackView
{
protected:
    DeviceSoundTest()
    {
        auto output = platform::sound::SoundOutput::OpenLoopback(44100);
        if (output)
            view.GetDevice()->InitSound(std::move(output));
    }

    bool HasSound() { return view.GetDevice()->GetSound().GetOutput() != nullptr; }

    TemporaryFolder folder;
};

TEST_F(DeviceSoundTest, TheListenerStaysAtTheEyeAndLooksWhereTheCameraLooks)
{
    if (!HasSound())
        GTEST_SKIP() << "OpenAL Soft's loopback device is missing";
    xDirectX& device = *view.GetDevice();
    device.SetCameraPosition(10.0, 2.0, 5.0);
    device.SetCameraTarget(10.0, 2.0, 25.0);

    std::array<float, 3> position{1, 1, 1};
    alGetListenerfv(AL_POSITION, position.data());
    // The camera stands at (10, 2, 5), yet the listener stays at the origin, so its position tells
    // nothing about where the camera is.
    EXPECT_EQ(position, (std::array<float, 3>{0, 0, 0}));
    std::array<float, 6> orientation{};
    alGetListenerfv(AL_ORIENTATION, orientation.data());
    // Forward along the layout's +z, which is OpenAL's -z; up stays up.
    EXPECT_FLOAT_EQ(orientation[0], 0.0f);
    // The target is 25 - 5 = 20 ahead. The vector is passed on at its full length with z negated,
    // hence -20 and not -1.
    EXPECT_FLOAT_EQ(orientation[2], -20.0f);
    EXPECT_FLOAT_EQ(orientation[4], 1.0f);
}

TEST_F(DeviceSoundTest, APausedViewFadesALoopingSoundToSilenceIn400Ticks)
{
    if (!HasSound())
        GTEST_SKIP() << "OpenAL Soft's loopback device is missing";
    const std::string path = (folder.Path() / "hum.wav").string();
    ASSERT_TRUE(platform::sound::WriteMonoWaveFile(path, 22050, std::vector<std::int16_t>(2205, 8000)));
    auto& sound = view.GetDevice()->GetSound();
    const int slot = sound.PlaySound(path, true, -1);
    ASSERT_GE(slot, 0);

    view.StartSimulation();
    view.PauseSimulation();
    // A paused tick takes 25 off the volume: 399 x 25 = 9975, and the 400th tick reaches -10000.
    // The sound still counts as playing there, so its slot stays taken.
    for (int tick = 0; tick < 399; ++tick)
        TickAfter(25);
    EXPECT_EQ(sound.GetSoundVolume(slot), -9975);
    TickAfter(25);
    EXPECT_EQ(sound.GetSoundVolume(slot), -10000);
    EXPECT_TRUE(sound.IsPlaying(slot));

    // Running ticks leave the volume to the sounds' owners.
    sound.SetSoundVolume(slot, 0);
    view.RunSimulation();
    TickAfter(25);
    EXPECT_EQ(sound.GetSoundVolume(slot), 0);
}

} // namespace
