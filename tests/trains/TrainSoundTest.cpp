/*
 * Drives TrainSound with hand-made inputs and reads from a recording device which file each
 * channel plays, how loud, where and how often it was started. A test gives a sound section as
 * XML, changes the inputs and calls Update, which starts, changes or releases the channels.
 * Channels 0 and 1 carry the first running sound, 6 the horn, 7 the rack noise, 8 to 11 the tunnel
 * echoes and 12 the other single sounds. The last tests check how sound names become paths, and
 * run a real vehicle over an open and a tunnel link.
 */
#include "trains/TrainSound.h"
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "common/XmlNode.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/RecordingView.h"
#include "trains/Train.h"
#include "tests/support/RecordingSoundSlots.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace
{

class TrainSoundTest : public ::testing::Test
{
protected:
    TrainSoundTest()
    {
        in_.programFolder = folder_.Path().string();
        // The inputs refer to params_ and do not copy it: a test can change a parameter between
        // updates and can read back what the sound code wrote there.
        in_.params = params_;
        in_.hasPower = true;
        in_.maxSpeed = 40.0f;
    }

    void UseSection(const std::string& text)
    {
        // section_ owns the parsed text and the inputs only point to it, so the two are replaced
        // together.
        section_ = std::make_unique<cXmlNode>(text);
        ASSERT_EQ(section_->GetError(), "");
        in_.section = section_.get();
    }

    void Update(float dt = 0.1f) { sound_.Update(dt, in_, &device_); }

    // What the vehicle's channel plays; null when it holds no slot.
    RecordingSoundSlots::Slot* Channel(int channel) { return device_.At(sound_.GetSlot(channel)); }

    // Gives the bare file name, or an empty text for a channel without a slot, so comparing with
    // "" means the channel is silent.
    std::string File(int channel)
    {
        const auto* slot = Channel(channel);
        return slot ? std::filesystem::path(slot->path).filename().string() : "";
    }

    TemporaryFolder folder_;
    std::array<float, 32> params_{};
    std::unique_ptr<cXmlNode> section_;
    TrainSoundInputs in_;
    RecordingSoundSlots device_;
    TrainSound sound_;
};

// The position among the files is the share of the top speed times the number of files: 14 of 40
// m/s is 0.35, times 10 is 3.5. Files 3 and 4 sound together, the even one on channel 0 and the
// odd one on channel 1.
TEST_F(TrainSoundTest, TwoChannelStreamCrossFadesNeighbouringFiles)
{
    UseSection("<sound><stream><scheme>Speed</scheme><set>run</set><numsounds>10</numsounds>"
               "<freqfunction>speed</freqfunction></stream></sound>");
    in_.speed = 14.0f; // 35 percent of 40 m/s
    Update();
    EXPECT_EQ(File(0), "run4.wav");
    EXPECT_EQ(File(1), "run3.wav");
    EXPECT_TRUE(Channel(0)->loop);
    // The volume a channel starts with; the fade between the two files is set by the next update.
    EXPECT_EQ(Channel(0)->volume, -1000);
    Update();
    // Halfway between files 3 and 4: each at -2000 x (1/2)^2.
    EXPECT_EQ(Channel(0)->volume, -500);
    EXPECT_EQ(Channel(1)->volume, -500);
    EXPECT_EQ(Channel(0)->hertz, 11131);
    EXPECT_EQ(Channel(1)->hertz, 11393);
    // Two starts over two updates: the second changed volume and pitch without starting the files
    // again.
    EXPECT_EQ(device_.GetPlayed().size(), 2u);

    // Exactly on file 4, which the even channel plays alone.
    in_.speed = 16.0f;
    Update();
    // 16 of 40 m/s gives exactly 4.0. The odd channel moves on to file 5, a whole file away, so
    // its volume is -2000 x 1^2, while file 4 is at distance 0 and plays in full.
    EXPECT_EQ(File(1), "run5.wav");
    Update();
    EXPECT_EQ(Channel(0)->volume, 0);
    EXPECT_EQ(Channel(1)->volume, -2000);

    // More files than a slot state can name: the last one it can stands in.
    UseSection("<sound><stream><scheme>speed</scheme><set>run</set><numsounds>1000</numsounds></stream></sound>");
    in_.speed = 40.0f;
    Update();
    Update();
    EXPECT_EQ(File(0), "run254.wav");
    EXPECT_EQ(device_.PlayCount("run254.wav"), 2);
}

// Each case gives the number of slots that may be in use after two updates at standstill. None of
// them may choose a file that does not exist or divide by a top speed of zero.
TEST_F(TrainSoundTest, StreamsWithoutFilesOrSpeedRangeStaySilent)
{
    const struct
    {
        const char* section;
        float maxSpeed;
        int occupied;
    } cases[] = {
        // No numbered files: nothing to choose from.
        {"<sound><stream><scheme>speed</scheme><set>run</set></stream></sound>", 40.0f, 0},
        {"<sound><stream><scheme>steam</scheme><set>chuff</set></stream></sound>", 40.0f, 0},
        {"<sound><stream><scheme>other</scheme><set>hum</set><steam>0</steam></stream></sound>", 40.0f, 0},
        // File 0 is left out at the bottom of the range.
        {"<sound><stream><scheme>speed</scheme><set>run</set><numsounds>4</numsounds><nozero>1</nozero>"
         "</stream></sound>",
         40.0f, 1},
        // A stock without a maximum speed sits at the bottom, at full amplitude 0.
        {"<sound><stream><scheme>speed</scheme><set>run</set><numsounds>4</numsounds>"
         "<amplitudefunction>speed</amplitudefunction></stream></sound>",
         0.0f, 2},
    };
    for (const auto& c : cases)
    {
        // The device and the sound object each remember the slots, so both are reset; otherwise
        // the sound would go on using slot numbers from the case before.
        device_.ReleaseSounds();
        sound_.ResetSlots();
        UseSection(c.section);
        in_.maxSpeed = c.maxSpeed;
        in_.speed = 0.0f;
        // Two updates, because the first starts a file and the second sets its volume.
        Update();
        Update();
        EXPECT_EQ(device_.OccupiedCount(), c.occupied) << c.section;
        for (int channel = 0; channel < 2; ++channel)
        {
            if (Channel(channel))
            {
                // A channel that plays must not fall below -2000, the quiet end of the fade.
                EXPECT_GT(Channel(channel)->volume, -2001) << c.section;
            }
        }
    }
    // These belong to the last case, where the missing top speed puts the position at 0: file 0 on
    // the even channel and its neighbour on the odd one.
    EXPECT_EQ(File(0), "run0.wav");
    EXPECT_EQ(File(1), "run1.wav");
}

TEST_F(TrainSoundTest, VehiclesBeyondFiveHundredMetresFallSilentAndComeBack)
{
    UseSection(
        "<sound><stream><scheme>speed</scheme><set>run</set><numsounds>10</numsounds></stream></sound>");
    in_.speed = 14.0f;
    // 300 and 400 m make exactly 500 m on the ground, which is still heard. The height of 2 m does
    // not count, or the distance would already be over the limit.
    in_.cameraEye = {300.0f, 400.0f, 2.0f};
    in_.bogieCentre = {0.0f, 0.0f, 0.0f};
    Update();
    EXPECT_EQ(device_.OccupiedCount(), 2);
    // The position is that of the vehicle seen from the camera, with height as the second number
    // and not the third.
    EXPECT_EQ(Channel(0)->position, (std::array<float, 3>{-300.0f, -2.0f, -400.0f}));

    // One metre more makes about 500.6 m. Both channels give their slots back and are not just
    // turned down.
    in_.cameraEye.x = 301.0f;
    Update();
    EXPECT_EQ(device_.OccupiedCount(), 0);
    EXPECT_EQ(sound_.GetSlot(0), -1);

    in_.cameraEye.x = 299.0f;
    Update();
    // Back at about 499.4 m the file is started again without any reset by the caller.
    EXPECT_EQ(File(0), "run4.wav");

    in_.soundOn = false;
    Update();
    EXPECT_EQ(device_.OccupiedCount(), 0);
}

// At 1 m/s each update of 0.5 s adds 0.5 m. Four updates reach 2 m, which is not yet more than the
// beat distance; the fifth, at 2.5 m, gives the beat.
TEST_F(TrainSoundTest, SteamBeatsFollowTheDistanceRun)
{
    UseSection("<sound><stream><scheme>steam</scheme><set>chuff</set><numsounds>4</numsounds>"
               "<beat>0.1</beat></stream></sound>");
    in_.maxSpeed = 100.0f;
    in_.speed = 1.0f;
    in_.beatDistance = 2.0f;
    in_.powerControl = 50;
    for (int tick = 0; tick < 10; ++tick)
        Update(0.5f);
    // A beat each time more than 2 m have been run: after 2.5 m and 5 m.
    EXPECT_EQ(device_.PlayCount("chuffc.wav"), 2);
    EXPECT_EQ(File(0), "chuff0.wav");
    EXPECT_EQ(Channel(1)->volume, -50);
    // The count starts again from 0 after a beat, and the half metre run beyond 2 m is not carried
    // over.
    EXPECT_FLOAT_EQ(sound_.GetDistanceSinceBeat(), 0.0f);

    // Too little steam for a beat.
    in_.powerControl = 3;
    for (int tick = 0; tick < 10; ++tick)
        Update(0.5f);
    // Still the two beats from before: ten more updates over the same distance added none.
    EXPECT_EQ(device_.PlayCount("chuffc.wav"), 2);

    // Fast enough for the beats to run together.
    in_.powerControl = 50;
    in_.speed = 30.0f;
    Update(0.5f);
    // Files beyond the set play its last.
    EXPECT_EQ(File(1), "chuff3.wav");
    EXPECT_TRUE(Channel(1)->loop);
    // Slowing down again ends the loop with a beat.
    in_.speed = 1.0f;
    Update(0.1f);
    // The third beat comes in the very update that ends the loop.
    EXPECT_EQ(device_.PlayCount("chuffc.wav"), 3);
    EXPECT_FALSE(Channel(1)->loop);
}

// Starting up plays its own sound first and keeps the running sound back for five seconds;
// shutting down silences the running sound at once.
TEST_F(TrainSoundTest, RpmStreamWaitsFiveSecondsAfterStartUp)
{
    UseSection("<sound><stream><scheme>RPM</scheme><set>engine</set><numsounds>4</numsounds>"
               "<startup>start</startup><shutdown>stop</shutdown><select>click</select></stream></sound>");
    in_.inCab = true;
    params_[7] = 60.0f;
    Update(1.0f);
    // With the master control at 0 the engine is off, so a value in parameter 7 alone starts
    // nothing.
    EXPECT_EQ(device_.OccupiedCount(), 0);

    in_.masterControl = 100;
    Update(1.0f);
    EXPECT_EQ(device_.PlayCount("start.wav"), 1);
    EXPECT_EQ(device_.PlayCount("click.wav"), 1);
    // Four more updates of one second, still silent. The one after the loop completes the five
    // seconds.
    for (int second = 1; second < 5; ++second)
    {
        Update(1.0f);
        EXPECT_EQ(File(0), "") << second;
    }
    Update(1.0f);
    EXPECT_EQ(File(0), "engine2.wav");

    in_.masterControl = 0;
    Update(1.0f);
    EXPECT_EQ(device_.PlayCount("stop.wav"), 1);
    // The running sound has given up its slot in the same update that plays the shutdown sound.
    EXPECT_EQ(File(0), "");
}

// The effect needs both conditions: the speed must go from below 10 to 10 or more between two
// updates, and there must be power.
TEST_F(TrainSoundTest, AccelerateEffectPlaysOnceAsTheSpeedIsPassed)
{
    UseSection("<sound><effect><sound>whoosh</sound>"
               "<condition><variable>accelerate</variable><value>10</value></condition>"
               "<condition><variable>power</variable><value>true</value></condition></effect></sound>");
    in_.powerControl = 20;
    const struct
    {
        float speed;
        int plays;
    } steps[] = {{5.0f, 0}, {9.9f, 0}, {10.0f, 1}, {12.0f, 1}, {15.0f, 1}, {8.0f, 1}, {11.0f, 2}};
    // From 9.9 to 10.0 the speed is passed and the sound plays. Going on to 12 and 15 adds
    // nothing; only after the fall to 8 can 11 set it off again.
    for (const auto& step : steps)
    {
        in_.speed = step.speed;
        Update();
        EXPECT_EQ(device_.PlayCount("whoosh.wav"), step.plays) << step.speed;
    }
    // The speed then goes from 5 up to 11 once more, but without power the second condition fails
    // and the count stays at 2.
    in_.powerControl = 0;
    in_.speed = 5.0f;
    Update();
    in_.speed = 11.0f;
    Update();
    EXPECT_EQ(device_.PlayCount("whoosh.wav"), 2);
}

TEST_F(TrainSoundTest, OneShotSoundsTakeTheirFilesAndSlots)
{
    UseSection("<sound><horn>tone</horn><doorsopen>slide</doorsopen><ra>guard</ra>"
               "<brakes release=\"hiss\" apply=\"squeak\"/></sound>");
    // The horn has channel 6 to itself and the other kinds share channel 12, where each replaces
    // the one before. A number that is no known kind sounds the horn.
    const struct
    {
        TrainSoundKind kind;
        const char* file;
        int channel;
    } cases[] = {
        {TrainSoundKind::BrakeRelease, "hiss.wav", 12},   {TrainSoundKind::Horn, "tone.wav", 6},
        {TrainSoundKind::AwsBell, "AWSbell.wav", 12},     {TrainSoundKind::AwsCaution, "AWScaution.wav", 12},
        {TrainSoundKind::BrakeApply, "squeak.wav", 12},   {TrainSoundKind::DoorsOpen, "slide.wav", 12},
        {TrainSoundKind::GuardsWhistle, "guard.wav", 12}, {static_cast<TrainSoundKind>(42), "tone.wav", 6},
    };
    for (const auto& c : cases)
    {
        sound_.Play(c.kind, false, in_, device_);
        EXPECT_EQ(File(c.channel), c.file);
        EXPECT_FALSE(Channel(c.channel)->loop);
        // A single sound is not one of a stream's numbered files, so the slot's state holds no
        // file number.
        EXPECT_EQ(sound_.GetSlotState(c.channel), TrainSound::NoFile);
    }
    // Nothing to play: no door closing sound is named.
    device_.ClearPlayed();
    sound_.Play(TrainSoundKind::DoorsClose, false, in_, device_);
    EXPECT_TRUE(device_.GetPlayed().empty());

    in_.section = nullptr;
    // Without a sound section the built-in names are used. For the horn, the whistle input then
    // chooses whistle.wav instead of horn.wav.
    sound_.Play(TrainSoundKind::GuardsWhistle, false, in_, device_);
    EXPECT_EQ(File(12), "gwhistle.wav");
    in_.whistle = true;
    sound_.Play(TrainSoundKind::Horn, false, in_, device_);
    EXPECT_EQ(File(6), "whistle.wav");
}

// Without a device the horn is kept as a request. The next update with a device plays it and drops
// the request, so the update after that does not sound it again.
TEST_F(TrainSoundTest, HornAskedForWithoutADeviceSoundsOnTheNextUpdate)
{
    sound_.SoundHorn(in_, nullptr);
    EXPECT_TRUE(sound_.IsHornRequested());
    Update();
    EXPECT_EQ(File(6), "horn.wav");
    EXPECT_FALSE(sound_.IsHornRequested());
    Update();
    EXPECT_EQ(device_.PlayCount("horn.wav"), 1);
}

TEST_F(TrainSoundTest, StoppingTheHornCutsItShortAndDropsARequest)
{
    sound_.StopHorn(&device_);
    EXPECT_TRUE(device_.GetPlayed().empty()) << "no horn, nothing to stop";

    sound_.SoundHorn(in_, &device_);
    ASSERT_TRUE(Channel(6)->playing);
    EXPECT_TRUE(sound_.IsHornSounding());
    sound_.StopHorn(&device_);
    EXPECT_FALSE(Channel(6)->playing);
    EXPECT_FALSE(sound_.IsHornSounding());

    // This time the horn is only requested, and stopping it must drop the request before an update
    // can play it.
    sound_.SoundHorn(in_, nullptr);
    sound_.StopHorn(&device_);
    Update();
    EXPECT_EQ(device_.PlayCount("horn.wav"), 1) << "the request was dropped";
}

// While the view runs ahead, sounds are dropped and not saved up, so none of them may come out
// once it has caught up.
TEST_F(TrainSoundTest, NothingIsHeardWhileTheViewRunsAheadNorLeftToSoundAfterwards)
{
    // Receives the status texts that AwsIndication sends, which the next test reads.
    platform::ScriptedHost host;
    UseSection("<sound><doorsopen>slide</doorsopen><doorsclose>slam</doorsclose>"
               "<brakes release=\"hiss\" apply=\"squeak\"/></sound>");
    in_.runningAhead = true;
    in_.followed = true;
    in_.awsAcknowledge = true;
    for (int kind = 0; kind <= static_cast<int>(TrainSoundKind::Couple); ++kind)
        sound_.Play(static_cast<TrainSoundKind>(kind), false, in_, device_);
    sound_.SoundHorn(in_, &device_);
    // Without a device this would normally leave a request for the next update; while running
    // ahead it must not.
    sound_.SoundHorn(in_, nullptr);
    EXPECT_FALSE(sound_.IsHornRequested());
    sound_.AwsIndication(true, in_, &device_);
    EXPECT_TRUE(device_.GetPlayed().empty());
    EXPECT_EQ(params_[22], 1.0f) << "the warning still counts up for the driver to cancel";

    in_.runningAhead = false;
    Update();
    EXPECT_EQ(device_.PlayCount("horn.wav"), 0);
}

TEST_F(TrainSoundTest, AwsCautionLoopsUntilAcknowledgedWhereTheStockAsksForIt)
{
    platform::ScriptedHost host;
    in_.followed = true;
    in_.awsAcknowledge = true;
    sound_.AwsIndication(true, in_, &device_);
    EXPECT_EQ(File(12), "AWScautloop.wav");
    EXPECT_TRUE(Channel(12)->loop);
    // Parameter 22 counts the warnings still to be acknowledged: the caution raises it to 1 and
    // the bell brings it back to 0.
    EXPECT_EQ(params_[22], 1.0f);
    sound_.AwsIndication(false, in_, &device_);
    // The bell takes the same channel, and that is what ends the looping caution.
    EXPECT_EQ(File(12), "AWSbell.wav");
    EXPECT_EQ(params_[22], 0.0f);
    EXPECT_EQ(host.StatusTexts(0), (std::vector<std::string>{"AWSCAUTION", "AWS BELL"}));
}

// The echoes are two pairs of channels, 8 and 9 for one wall and 10 and 11 for the other. Each
// pair repeats what channels 0 and 1 play, at the same volume.
TEST_F(TrainSoundTest, TunnelEchoesRepeatStreamZeroFromBothWalls)
{
    UseSection(
        "<sound><stream><scheme>speed</scheme><set>run</set><numsounds>10</numsounds></stream></sound>");
    in_.speed = 14.0f;
    in_.inCab = true;
    in_.followed = true;
    in_.darkness = 30;
    in_.endHeading = 0.0f;
    Update();
    Update();
    EXPECT_EQ(File(8), "run4.wav");
    EXPECT_EQ(File(10), "run4.wav");
    EXPECT_EQ(File(9), "run3.wav");
    EXPECT_EQ(File(11), "run3.wav");
    EXPECT_EQ(Channel(8)->volume, -500);
    // The walls lie 3 m to either side of the vehicle; with a heading of 0 that is along x.
    EXPECT_EQ(Channel(8)->position, (std::array<float, 3>{3.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Channel(10)->position, (std::array<float, 3>{-3.0f, 0.0f, 0.0f}));

    in_.darkness = 0;
    Update();
    for (int echo = 8; echo < 12; ++echo)
        EXPECT_EQ(sound_.GetSlot(echo), -1);
}

TEST_F(TrainSoundTest, RackModeSwapsTheSetAndSoundsTheRack)
{
    UseSection("<sound><stream><scheme>speed_ra</scheme>"
               "<rack><set>cog</set><numsounds>2</numsounds><racknoise>clank</racknoise></rack>"
               "<adhesion><set>run</set><numsounds>10</numsounds></adhesion></stream></sound>");
    in_.speed = 14.0f;
    Update();
    EXPECT_EQ(File(0), "run4.wav");
    params_[5] = 1.0f;
    Update();
    // The rack set has two files: 0.35 x 2 is 0.7, between files 0 and 1, and the even channel
    // takes file 0.
    EXPECT_EQ(File(0), "cog0.wav");
    EXPECT_EQ(File(7), "clank.wav");
    Update();
    // A second update leaves the rack noise running and does not start it again.
    EXPECT_EQ(device_.PlayCount("clank.wav"), 1);
}

// The program's driver keeps the permitted speed in parameter 12 and sets it
// anew every tick: the running sound goes on, on the rack and off it, and
// the permitted speed stays.
TEST_F(TrainSoundTest, ThePermittedSpeedLeavesTheRackSoundAlone)
{
    UseSection("<sound><stream><scheme>speed_ra</scheme>"
               "<rack><set>cog</set><numsounds>2</numsounds><racknoise>clank</racknoise></rack>"
               "<adhesion><set>run</set><numsounds>10</numsounds></adhesion></stream></sound>");
    in_.speed = 14.0f;
    for (const float rack : {0.0f, 1.0f})
    {
        SCOPED_TRACE(rack);
        params_[5] = rack;
        for (const float permitted : {15.0f, 15.0f, 15.0f, 0.0f})
        {
            params_[12] = permitted;
            Update();
            EXPECT_EQ(params_[12], permitted);
        }
    }
    // Four updates in each mode, but one start for each file: a changed permitted speed, even 0,
    // makes no channel start its file again.
    EXPECT_EQ(device_.PlayCount("run4.wav"), 1);
    EXPECT_EQ(device_.PlayCount("cog0.wav"), 1);
    EXPECT_EQ(device_.PlayCount("clank.wav"), 1);
}

TEST(TrainSoundPathTest, NamesStayInsideTheSoundFolder)
{
    TemporaryFolder folder;
    folder.Write("Sound/Engine3.WAV", "");
    const std::string root = folder.Path().string();
    // The file is found whatever the case of its letters, and the path comes back spelled as it is
    // on disk.
    EXPECT_EQ(TrainSoundPath(root, "engine", 3), (folder.Path() / "Sound/Engine3.WAV").string());
    // A sound that is not in the folder still gets a path, in the plain lower-case form.
    EXPECT_EQ(TrainSoundPath(root, "horn"), (folder.Path() / "sound/horn.wav").string());
    // An empty name, one that climbs out of the folder, and one with a root or a drive give an
    // empty path, with either kind of slash.
    for (const char* name : {"", "..\\..\\secret", "/etc/passwd", "c:\\horn", "sub/../../x"})
        EXPECT_EQ(TrainSoundPath(root, name), "") << name;
}

// A vehicle with a two-channel running sound on an open link and on a
// tunnel link, its cab the camera's: the echoes come from the darkness of
// the link it stands on.
class TunnelEchoTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        folder_.Write("Stock/runner.stk", "name Runner\nmetric\nlength 2000\nmax 90 mph\n<sound>\n<stream>\n"
                                          "<scheme>Speed</scheme>\n<set>run</set>\n<numsounds>10</numsounds>\n"
                                          "</stream>\n</sound>\n");
        // The stock file has to be written and loaded before the train is made, since the train is
        // tied to its library entry by the name Runner.
        StockIndex.Load();
        cNode* a = Node(1000.0f, 1000.0f);
        cNode* b = Node(1000.0f, 1100.0f);
        cNode* c = Node(1000.0f, 1200.0f);
        TrackLayingSettings tunnel;
        tunnel.dark = 80;
        open_ = new cLink(document_.get(), TrackLayingSettings{}, a, b);
        tunnel_ = new cLink(document_.get(), tunnel, b, c);
        // The document owns the train; runner_ is only a pointer to it.
        runner_ = document_->AddTrain(std::make_unique<CTrain>(document_.get(), "Runner", 1000.0f, 1100.0f, 0.0f));
        // The bogies stand 7 m to either side of the centre, which lies on the node where the open
        // link and the tunnel link meet.
        runner_->SetBogiePoint(0, 1000.0f, 1107.0f, 0.0f);
        runner_->SetBogiePoint(1, 1000.0f, 1093.0f, 0.0f);
        view_.SetFollowedTrain(runner_);
        view_.SetCabCamera(true);
        // Here the height is the second number; the eye is at the train's own position, well
        // within hearing.
        view_.SetCameraEye({1000.0f, 2.0f, 1100.0f});
    }

    cNode* Node(float x, float y)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(0.0);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    // Whether any of the four echo slots sounds after two updates.
    bool EchoesOn(cLink* link)
    {
        // The link is set by hand and the train does not move, so the darkness of the link is the
        // only thing that differs between two calls.
        runner_->SetOccupiedLink(link);
        runner_->UpdateEngineSound(0.1f, &view_, &device_);
        runner_->UpdateEngineSound(0.1f, &view_, &device_);
        bool any = false;
        for (int echo = 8; echo < 12; ++echo)
            any = any || runner_->GetSoundSlot(echo) != -1;
        return any;
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cLink* open_ = nullptr;
    cLink* tunnel_ = nullptr;
    CTrain* runner_ = nullptr;
    RecordingView view_;
    RecordingSoundSlots device_;
};

TEST_F(TunnelEchoTest, EchoesSoundInTheTunnelOnlyAndStopOutOfIt)
{
    // Without a library entry there would be no running sound and so no echo, and the checks for
    // silence would pass for the wrong reason.
    ASSERT_NE(runner_->GetLibraryEntry(), nullptr);
    EXPECT_FALSE(EchoesOn(open_));
    ASSERT_NE(runner_->GetSoundSlot(0), -1) << "the running sound plays";
    EXPECT_TRUE(EchoesOn(tunnel_));
    // The slots taken in the tunnel must be given back as well, so leaving it is checked and not
    // only entering it.
    EXPECT_FALSE(EchoesOn(open_));
    // Only from the cab of the followed train.
    view_.SetCabCamera(false);
    EXPECT_FALSE(EchoesOn(tunnel_));
}

} // namespace
