#include "app/ProgramSettings.h"
#include "features/draw/SceneFeatureDrawer.h"
#include "render/Device.h"
#include "signalling/LeverFrameWindow.h"
#include "tests/signalling/LeverFrameFixture.h"
#include "tests/signalling/SignalBoxLibrary.h"
#include "tests/support/RecordingSoundSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// An operating window that keeps what the frame asked of it.
class RecordingFrameWindow final : public LeverFrameWindow
{
public:
    // Holds only a reference: the list belongs to the test and must exist whenever the frame calls
    // this window.
    explicit RecordingFrameWindow(std::vector<std::string>& asked) : asked_(asked) {}
    // Refresh, ShowLocked and StayClearOf leave no entry, so a test can compare the whole list
    // with the few requests it expects.
    void Refresh() override {}
    void CallAttention() override { asked_.push_back("CallAttention"); }
    void AutoShrink(bool leaving) override
    {
        asked_.push_back(leaving ? "AutoShrink leaving" : "AutoShrink");
    }
    void ShowLocked(int, int, const std::string&, const std::string&) override {}
    void StayClearOf(const std::vector<std::array<int, 2>>&, const std::vector<std::array<int, 2>>&) override {}

private:
    std::vector<std::string>& asked_;
};

// A frame in its signal box, seen from inside the box, whose lever 1 works
// the points of a junction and lever 2 a signal, while the frame is not
// worked by hand: its levers follow what they work.
class LeverFrameSoundTest : public LeverFrameFixture
{
protected:
    LeverFrameSoundTest()
    {
        view_.SetDevice(&directX_);
        view_.SetFrameSounds(&sounds_);
        view_.SetLeverFrameCamera(true);
        SetLeverFrameWindowMaker([this](cLeverFrame&, LayoutView*)
                                 { return std::make_unique<RecordingFrameWindow>(asked_); });

        junction_ = LayJunction();
        signal_ = ControlledSignalAt(junction_.straight);
        // The box goes in before the frame, which looks for one at its own place when it is
        // attached.
        SignalBoxLibrary::AddItem(Document(), "Test Box", Base, Base);
        frame_ = &AddFrame(2);
        frame_->AttachToSignalBoxHere();
        frame_->GetLever(0)->points = junction_.points;
        frame_->GetLever(1)->signal = signal_;
        // A first draw settles the levers, so that later movement comes from the test's own
        // change.
        Draw();
    }
    ~LeverFrameSoundTest() override
    {
        // The maker holds this test's address and the settings are global, so both are put back
        // before the next test runs.
        SetLeverFrameWindowMaker({});
        ProgramSettings = ProgramSettingValues{};
    }

    void Draw()
    {
        SceneFeatureDrawer drawer(&view_, &directX_);
        frame_->BuildGeometry(drawer, 0, nullptr);
    }

    // The names of the files played since the last call.
    std::vector<std::string> Played()
    {
        std::vector<std::string> names;
        // Only the file name is kept, so the expected lists do not depend on the sound folder.
        for (const RecordingSoundSlots::Played& played : sounds_.GetPlayed())
            names.push_back(std::filesystem::path(played.path).filename().string());
        sounds_.ClearPlayed();
        return names;
    }

    SignalBoxLibrary library_;
    xDirectX directX_;
    RecordingSoundSlots sounds_;
    std::vector<std::string> asked_;
    Junction junction_{};
    cSignal* signal_ = nullptr;
    cLeverFrame* frame_ = nullptr;
};

TEST_F(LeverFrameSoundTest, LeversClatterAsWhatTheyWorkMovesWhileTheWindowIsOpen)
{
    frame_->OpenOperating(&view_);
    // Levers follow their points and signals only while the frame is not worked by hand.
    ASSERT_FALSE(frame_->IsWorking());

    junction_.points->SetPoints(true, true, false);
    Draw();
    EXPECT_EQ(frame_->GetLever(0)->state, 1);
    // The state changes at once, while travel starts at 100 and is what the lever still has to
    // move.
    EXPECT_FLOAT_EQ(frame_->GetLever(0)->travel, 100.0f);
    junction_.points->SetPoints(true, false, false);
    Draw();
    EXPECT_EQ(frame_->GetLever(0)->state, 0);
    // A points lever sounds the same both ways.
    EXPECT_EQ(Played(), (std::vector<std::string>{"LeverNR.wav", "LeverNR.wav"}));

    signal_->ClearOn();
    Draw();
    signal_->PutOn();
    Draw();
    // A signal lever has a sound for each way: LeverNR as the signal clears, LeverRN as it goes
    // back on.
    EXPECT_EQ(Played(), (std::vector<std::string>{"LeverNR.wav", "LeverRN.wav"}));
    // One slot serves every lever of the frame.
    EXPECT_EQ(sounds_.OccupiedCount(), 1);

    // Nothing moved: nothing heard.
    Draw();
    EXPECT_TRUE(Played().empty());
}

TEST_F(LeverFrameSoundTest, LeversMoveSilentlyWithTheWindowClosedOrTheSoundOff)
{
    // The window has not been opened yet: the lever still follows its signal, but without a sound.
    signal_->ClearOn();
    Draw();
    EXPECT_EQ(frame_->GetLever(1)->state, 1);
    EXPECT_TRUE(Played().empty());

    frame_->OpenOperating(&view_);
    // Switched off with the window open, so that the setting alone accounts for the silence.
    ProgramSettings.TrainSoundOn = 0;
    signal_->PutOn();
    Draw();
    EXPECT_EQ(frame_->GetLever(1)->state, 0);
    EXPECT_TRUE(Played().empty());
}

TEST_F(LeverFrameSoundTest, WhileWorkedByHandTheSignalmansLeverStays)
{
    frame_->OpenOperating(&view_);
    frame_->SetWorking(true, false);
    // Set by hand to differ from the signal cleared next; a frame not worked by hand would move
    // this lever to 1.
    frame_->GetLever(1)->state = 0;
    signal_->ClearOn();
    Draw();
    EXPECT_EQ(frame_->GetLever(1)->state, 0);
    EXPECT_TRUE(Played().empty());
}

TEST_F(LeverFrameSoundTest, TheWindowIsAskedToFoldAsThePointerCrossesTheViewAndABellBringsItBack)
{
    // Without an open window the request goes nowhere and leaves no entry.
    frame_->AutoShrinkWindow();
    EXPECT_TRUE(asked_.empty());
    frame_->OpenOperating(&view_);
    frame_->AutoShrinkWindow();
    frame_->SetBlockCount(1);
    frame_->RingBlockBell(0, "1");
    EXPECT_EQ(asked_, (std::vector<std::string>{"AutoShrink leaving", "CallAttention"}));
}

TEST_F(LeverFrameSoundTest, EachBellRingsItsCodeInItsOwnSlot)
{
    frame_->SetBlockCount(2);
    // A bell is rung by its block's up value, not by its index: 3 reaches block 1, though there
    // are only two blocks. The letter in the file name goes by the block, the number by the code,
    // hence Bell_B21.
    frame_->GetBlock(1)->up = 3;
    frame_->RingBlockBell(0, "21");
    frame_->RingBlockBell(3, "21");
    // Bells are heard although no window was opened, unlike the levers.
    EXPECT_EQ(Played(), (std::vector<std::string>{"Bell_A21.wav", "Bell_B21.wav"}));
    const RecordingSoundSlots::Slot* slot = sounds_.At(frame_->GetBlock(1)->bellSoundSlot);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->path.ends_with("Bell_B21.wav"));
    // With a slot for each block, ringing one bell leaves the other's slot alone.
    EXPECT_NE(frame_->GetBlock(0)->bellSoundSlot, frame_->GetBlock(1)->bellSoundSlot);

    ProgramSettings.TrainSoundOn = 0;
    frame_->RingBlockBell(0, "21");
    EXPECT_TRUE(Played().empty());
}

} // namespace
