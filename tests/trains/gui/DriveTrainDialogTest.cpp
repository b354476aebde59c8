/*
 * Opens the cab window on a loco and wagon and checks the traffic in both directions: sliders and
 * buttons that work the train, and read-outs that the train fills. OpenCab acts as a switch,
 * opening the window when there is none and closing it when there is one. A slider's value reaches
 * the train at its next tick, while a lever set on the train moves the slider at once. Windows are
 * deleted when events are pumped, so tests do that before they look for a closed one.
 */
#include "trains/gui/DriveTrainDialog.h"

#include "app/VRNMap.h"
#include "library/LibraryEntry.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/WindowOnDisplay.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/gui/UncoupleDialog.h"

#include <gtest/gtest.h>

#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

namespace
{

// Windows come in the order wxWidgets lists them, oldest first, without those that are closed and
// wait for deletion.
std::vector<dDriveTrain*> OpenDialogs()
{
    std::vector<dDriveTrain*> open;
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* dialog = dynamic_cast<dDriveTrain*>(window); dialog && !dialog->IsBeingDeleted())
            open.push_back(dialog);
    }
    return open;
}

// The id must be that of a text control in the dialog, as the cast is not checked.
wxString Text(wxWindow& dialog, int id)
{
    return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue();
}

// A loco with a wagon on plain track; the loco's stock has the two usual
// controls, power and brake.
class DriveTrainDialogTest : public TrainTrackFixture
{
protected:
    DriveTrainDialogTest()
    {
        InstallCabWindow();
        line_ = StraightLine(5, 100.0f);
        train_ = Train({"Loco", "Wagon"}, line_[1], line_[2], 60.0f);
        train_->SetRoute("1A05");
    }
    // The trains go while their windows can still be closed, and the pump then deletes those
    // windows before the base fixture is taken down.
    ~DriveTrainDialogTest() override
    {
        SetCabWindowMaker({});
        Document().DeleteAllTrains();
        platform::PumpEvents();
    }

    // Call it only for a train without a cab window, since OpenCab would close an open one. The
    // newest window is the last in the list, hence back().
    dDriveTrain& Open(CTrain* train)
    {
        train->OpenCab(nullptr);
        const std::vector<dDriveTrain*> open = OpenDialogs();
        EXPECT_FALSE(open.empty());
        return *open.back();
    }

    // One short step for the train alone, without a view; the null stands in the view's place or
    // goes unused by these tests.
    void Tick() { train_->TrainTick(nullptr, Document().GetMap(), 0.05f); }

    std::vector<cNode*> line_;
    CTrain* train_ = nullptr;
};

TEST_F(DriveTrainDialogTest, OpensWithASliderForEachControlOfTheStock)
{
    // Set before the window opens, so the sliders have to take their first positions from the
    // train.
    train_->SetControl(CabControl::Power, 40);
    train_->SetControl(CabControl::Brake, 10);
    dDriveTrain& dialog = Open(train_);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.GetTitle(), "1A05");
    ASSERT_EQ(dialog.GetSliderCount(), 2);
    EXPECT_EQ(dialog.GetSlider(0)->GetValue(), 40);
    EXPECT_EQ(dialog.GetSlider(1)->GetValue(), 10);
    // Past the last control the answer is null, not a failure, so callers can probe by index.
    EXPECT_EQ(dialog.GetSlider(2), nullptr);
}

// Buttons and labels ("Unc.", "Grade", "Limit" and the controls' names)
// show whole in the font the desktop gives.
TEST_F(DriveTrainDialogTest, EveryCaptionShowsWhole)
{
    dDriveTrain& dialog = Open(train_);
    platform::PumpEvents();
    platform::ExpectCaptionsWhole(dialog);
}

TEST_F(DriveTrainDialogTest, TheTrainReadsTheSlidersAndFillsTheReadouts)
{
    dDriveTrain& dialog = Open(train_);
    train_->SetMaxSpeed(20.0f);
    ASSERT_EQ(dialog.GetSliderCount(), 2);
    dialog.GetSlider(0)->SetValue(70);
    dialog.GetSlider(1)->SetValue(25);
    // Until this tick the train has not taken the slider values over.
    Tick();
    EXPECT_EQ(train_->GetControl(CabControl::Power), 70);
    EXPECT_EQ(train_->GetControl(CabControl::Brake), 25);
    // 20 m/s is 44.7 mph, rounded as the speed and the limit are.
    EXPECT_EQ(Text(dialog, dDriveTrain::IdMaxSpeed), "45");
    // No limit has been set on this train, and that shows as dashes rather than as a number.
    EXPECT_EQ(Text(dialog, dDriveTrain::IdLimit), "---");
    EXPECT_EQ(Text(dialog, dDriveTrain::IdSpeed), "0");

    // A control set elsewhere moves its slider.
    train_->SetCabLever(1, 60);
    // No tick comes in between: the lever itself moves the slider. Otherwise the next tick would
    // read the old 25 back.
    EXPECT_EQ(dialog.GetSlider(1)->GetValue(), 60);
}

// Opened while the layout is paused, when no tick comes to fill them.
TEST_F(DriveTrainDialogTest, TheReadoutsShowTheTrainAsSoonAsTheWindowOpens)
{
    train_->SetMaxSpeed(20.0f);
    train_->SetSpeedLimit(10.0f);
    train_->SetGradient(-125);
    train_->SetParam(VehicleParam::Reservoir, 71.6f);
    train_->SetParam(VehicleParam::BrakePipe, 50.2f);
    dDriveTrain& dialog = Open(train_);
    EXPECT_EQ(Text(dialog, dDriveTrain::IdSpeed), "0");
    EXPECT_EQ(Text(dialog, dDriveTrain::IdMaxSpeed), "45");
    // 10 m/s is 22.4 mph, rounded to 22.
    EXPECT_EQ(Text(dialog, dDriveTrain::IdLimit), "22");
    EXPECT_EQ(Text(dialog, dDriveTrain::IdGrade), "-80");
    // Pressures are cut to whole numbers where speeds are rounded: 71.6 shows as 71, not 72.
    EXPECT_EQ(Text(dialog, dDriveTrain::IdBrakePressure1), "71");
    EXPECT_EQ(Text(dialog, dDriveTrain::IdBrakePressure2), "50");
    EXPECT_EQ(Text(dialog, dDriveTrain::IdLoad), std::to_string(train_->GetCabReadouts().load));
    // Guards the line above, which would also hold if both loads were nothing.
    EXPECT_NE(Text(dialog, dDriveTrain::IdLoad), "0");
}

TEST_F(DriveTrainDialogTest, AStockWithASmallCabOpensItSmallAtTheLeftEdge)
{
    cLibraryEntry* stock = train_->GetLibraryEntry();
    ASSERT_NE(stock, nullptr);
    // The stock entry is changed, not the train, so the value goes back as soon as the window is
    // open. The checks after that also show that the size was settled on opening.
    stock->SetParam(13, 1.0f);
    dDriveTrain& dialog = Open(train_);
    stock->SetParam(13, 0.0f);
    EXPECT_EQ(dialog.GetSize(), wxSize(75, 150));
    EXPECT_EQ(dialog.GetPosition(), wxPoint(0, 300)) << "no view: from the screen's corner";
}

TEST_F(DriveTrainDialogTest, TheAwsButtonShowsThePictureOfTheTrainsAwsState)
{
    // Must outlive the loop, as the pictures are found through the program folder.
    ScopedEnvironment home(ProgramFolderVariable, VIREON_PROGRAM_FOLDER);
    dDriveTrain& dialog = Open(train_);
    // Starts from the window's present read-outs so that only the AWS state differs between the
    // rounds. Dark has no picture, hence the width of 0.
    CabReadouts readouts = dialog.GetReadouts();
    for (const auto& [shown, width] :
         {std::pair{AwsShown::Caution, 32}, std::pair{AwsShown::Clear, 32}, std::pair{AwsShown::Dark, 0}})
    {
        readouts.aws = shown;
        dialog.ShowReadouts(readouts);
        EXPECT_EQ(dialog.GetAwsPicture().GetWidth(), width) << static_cast<int>(shown);
    }
}

TEST_F(DriveTrainDialogTest, ButtonsWorkTheTrainAndRefuseWhileItMoves)
{
    dDriveTrain& dialog = Open(train_);
    platform::PressButton(dialog, dDriveTrain::IdShunt);
    EXPECT_TRUE(train_->IsShunting());
    platform::PressButton(dialog, dDriveTrain::IdHorn);
    EXPECT_TRUE(train_->IsHornPending());

    train_->SetSpeed(5.0f);
    // Drops what was recorded so far, so the count of two below covers just the two refusals.
    host_.Clear();
    platform::PressButton(dialog, dDriveTrain::IdReverse);
    platform::PressButton(dialog, dDriveTrain::IdUncouple);
    ASSERT_EQ(host_.RecordedMessages().size(), 2u);
    EXPECT_EQ(host_.RecordedMessages()[0].text, "Stop Train first");
    EXPECT_EQ(host_.RecordedMessages()[0].caption, "Reverse");
    EXPECT_EQ(host_.RecordedMessages()[1].caption, "Uncouple");
    EXPECT_FALSE(train_->IsReverseRequested());
    EXPECT_EQ(Document().GetTrainList().size(), 1u);

    train_->SetSpeed(0.0f);
    platform::PressButton(dialog, dDriveTrain::IdReverse);
    // The button only leaves a request with the train; the turn itself is not checked here.
    EXPECT_TRUE(train_->IsReverseRequested());
    bool asked = false;
    // The driver has to be in place before the button is pressed, because a modal box holds up the
    // code that opened it until someone answers.
    platform::ScopedModalDriver driver(
        [&asked](wxDialog& box)
        {
            asked = dynamic_cast<dManualUncouple*>(&box) != nullptr;
            return wxID_OK;
        });
    platform::PressButton(dialog, dDriveTrain::IdUncouple);
    EXPECT_TRUE(asked);
    // One train became two, so the OK in the box did uncouple.
    EXPECT_EQ(Document().GetTrainList().size(), 2u);
}

TEST_F(DriveTrainDialogTest, ClosingTheWindowHandsTheTrainBackToTheProgram)
{
    dDriveTrain& dialog = Open(train_);
    dialog.Close();
    // The train lets go of the window at once, before the window itself is deleted by the pump.
    EXPECT_FALSE(train_->HasCabDialog());
    platform::PumpEvents();
    EXPECT_TRUE(OpenDialogs().empty());

    // Asking again opens a fresh window; asking once more closes it.
    Open(train_);
    train_->OpenCab(nullptr);
    platform::PumpEvents();
    EXPECT_TRUE(OpenDialogs().empty());
}

} // namespace
