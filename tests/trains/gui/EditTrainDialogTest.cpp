/*
 * Opens the Edit Train window on trains of one to four vehicles and checks its tiles, buttons,
 * pictures and read-outs against the train, in several tests beside an open cab window. The window
 * belongs to the head of the train: ticks of the head fill it, and when the train turns round it
 * passes to the new head. Vehicles are chosen by an x position on the strip and then deleted or
 * reversed. Tests that run several cases close both windows and pump events after each one,
 * because the finders return the first open window they meet.
 */
#include "trains/gui/EditTrainDialog.h"

#include "app/LayoutGlobals.h"
#include "platform/draw2d/Canvas.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/WindowOnDisplay.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/gui/DriveTrainDialog.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

namespace
{

// Returns the first window not yet closed, or null. With two open it would not tell which train
// the answer belongs to.
CDEditTrain* OpenEditTrain()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* dialog = dynamic_cast<CDEditTrain*>(window); dialog && !dialog->IsBeingDeleted())
            return dialog;
    }
    return nullptr;
}

// The same search for the cab window; a test can compare the pointer to see that the window is
// still the one it opened.
dDriveTrain* OpenCabWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* dialog = dynamic_cast<dDriveTrain*>(window); dialog && !dialog->IsBeingDeleted())
            return dialog;
    }
    return nullptr;
}

// The id must name a text control in the dialog, as the cast is not checked.
wxString TextOf(wxWindow& dialog, int id)
{
    return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue();
}

class EditTrainDialogTest : public TrainTrackFixture
{
protected:
    // Only the Edit Train window is registered here. A test that also wants a cab calls
    // InstallCabWindow itself, and the destructor clears both makers either way.
    EditTrainDialogTest() : line_(StraightLine(6, 100.0f)) { InstallEditTrainWindow(); }
    ~EditTrainDialogTest() override
    {
        SetEditTrainWindowMaker({});
        SetCabWindowMaker({});
        // Trains go before the pump, so windows closed along with them are deleted while the
        // fixture's document still exists.
        Document().DeleteAllTrains();
        platform::PumpEvents();
    }

    // Returns the first Edit Train window found, so close any other before calling this for a new
    // train.
    CDEditTrain& Open(CTrain* train)
    {
        train->OpenEditDialog();
        CDEditTrain* dialog = OpenEditTrain();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    std::vector<cNode*> line_;
};

TEST_F(EditTrainDialogTest, AOneVehicleTrainShowsOneTileThatCannotGo)
{
    CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
    train->SetRoute("1A05");
    CDEditTrain& dialog = Open(train);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(TextOf(dialog, CDEditTrain::IdRoute), "1A05");
    EXPECT_EQ(TextOf(dialog, CDEditTrain::IdType), "Loco");
    EXPECT_EQ(TextOf(dialog, CDEditTrain::IdLength), "1");
    auto* scroll = static_cast<wxScrollBar*>(dialog.FindWindow(CDEditTrain::IdStripScroll));
    // The difference is how far the strip can scroll, which is one step for a single vehicle.
    EXPECT_EQ(scroll->GetRange() - scroll->GetThumbSize(), 1);

    EXPECT_TRUE(dialog.SelectTileAt(CDEditTrain::TileWidth / 2));
    // With one tile the strip ends at TileWidth, so a point 5 beyond it selects nothing.
    EXPECT_FALSE(dialog.SelectTileAt(CDEditTrain::TileWidth + 5)) << "right of the last tile";
    dialog.DeleteSelectedVehicle();
    // There was no next vehicle before either; it is the train count below that shows the last
    // vehicle was not taken away.
    EXPECT_EQ(train->GetNextVehicle(), nullptr);
    EXPECT_EQ(Document().GetTrainList().size(), 1u);
}

// Its labels ("Route", "Length", "Type", "p", "w", "g"), buttons and the
// Show Roster box show whole in the font the desktop gives.
TEST_F(EditTrainDialogTest, EveryCaptionShowsWhole)
{
    CDEditTrain& dialog = Open(Train({"Loco", "Wagon"}, line_[1], line_[2], 40.0f));
    platform::PumpEvents();
    platform::ExpectCaptionsWhole(dialog);
}

// Its read-outs and tiles show whole the longest texts a train gives them.
TEST_F(EditTrainDialogTest, EveryReadOutAndTileShowsItsTextWhole)
{
    CTrain* train = Train({"Tallow Pacific", "Open Wagon"}, line_[1], line_[2], 40.0f);
    CDEditTrain& dialog = Open(train);
    // Values chosen for their width, not taken from the train, so the check does not depend on
    // what this train happens to show.
    EditTrainReadouts widest;
    widest.type = "Tallow Pacific";
    widest.speed = "120";
    widest.limit = "120";
    widest.power = "16010";
    widest.weight = "1510";
    widest.wait = "12:00";
    widest.grade = "-1000";
    widest.brakePressure1 = 100;
    widest.brakePressure2 = 100;
    dialog.ShowReadouts(widest);
    // ChangeValue, unlike SetValue, sends no text event, so the window does not take this for an
    // edit by the person.
    static_cast<wxTextCtrl*>(dialog.FindWindow(CDEditTrain::IdMaxSpeed))->ChangeValue("120");
    platform::PumpEvents();
    platform::ExpectTextsWhole(dialog);

    // The canvas serves only to measure text, so one pixel is enough. A tile has to hold the name
    // and 6 more units of width.
    platform::Canvas canvas(1, 1);
    EXPECT_LE(canvas.FaceTextWidth(widest.type, CDEditTrain::TileTextSize, CDEditTrain::TileFace) + 6.0,
              CDEditTrain::TileWidth);
}

TEST_F(EditTrainDialogTest, DeletingATileTakesThatVehicleOffTheLayout)
{
    CTrain* train = Train({"Loco", "Wagon", "Loco", "Wagon"}, line_[1], line_[2], 80.0f);
    // Taken beforehand, as the wagon that leads to it is about to be deleted.
    CTrain* third = train->GetNextVehicle()->GetNextVehicle();
    CDEditTrain& dialog = Open(train);
    // One and a half tile widths is the middle of the second tile, which has index 1.
    ASSERT_TRUE(dialog.SelectTileAt(CDEditTrain::TileWidth + CDEditTrain::TileWidth / 2));
    EXPECT_EQ(dialog.GetSelectedVehicle(), 1);
    dialog.DeleteSelectedVehicle();
    // The loco is now coupled straight to the third vehicle, and the count falls from four to
    // three.
    EXPECT_EQ(train->GetNextVehicle(), third);
    EXPECT_EQ(dialog.CountVehicles(), 3);
    EXPECT_EQ(TextOf(dialog, CDEditTrain::IdLength), "3");
}

// Deleting a vehicle takes only what is that vehicle's own: the cab window
// of the train it stood in stays open, and the person at the controls goes
// on driving. So too for a vehicle that led the train before it turned
// round, which still remembers the cab it was driven from then.
TEST_F(EditTrainDialogTest, DeletingACoachLeavesTheTrainsCabOpenAndItsDriverDriving)
{
    InstallCabWindow();
    struct Case
    {
        const char* name;
        std::initializer_list<std::string> stocks;
        bool turned;
    } const cases[] = {
        {"behind the head from the start", {"Loco", "Wagon", "Wagon"}, false},
        {"once at the head", {"Wagon", "Loco"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<cNode*> line = StraightLine(6, 100.0f);
        CTrain* train = Train(c.stocks, line[1], line[2], 60.0f);
        train->SetRunning();
        // Opened before the turn, so in the second case it is the wagon, then at the head, that
        // the cab is opened from.
        train->OpenCab(nullptr);
        if (c.turned)
            train->Reverse();
        // Asked after the turn: in the second case the loco leads by now, and tile 1 is the wagon
        // that led before.
        CTrain* head = train->GetHead();
        dDriveTrain* cab = OpenCabWindow();
        ASSERT_NE(cab, nullptr);
        // Slider 0 has to be the loco's power for the check of 70 below to mean anything.
        ASSERT_EQ(head->GetType(), "Loco");
        cab->GetSlider(0)->SetValue(70);

        CDEditTrain& dialog = Open(head);
        ASSERT_TRUE(dialog.SelectTileAt(CDEditTrain::TileWidth + CDEditTrain::TileWidth / 2));
        dialog.DeleteSelectedVehicle();
        platform::PumpEvents();
        EXPECT_EQ(dialog.CountVehicles(), static_cast<int>(c.stocks.size()) - 1);
        // The very same window, not one closed and opened again.
        EXPECT_EQ(OpenCabWindow(), cab);
        EXPECT_TRUE(head->HasCabDialog());

        // The tick reads the driver's power from the window rather than the
        // program's driver setting its own.
        head->SetControl(CabControl::Power, 0);
        head->TrainTick(nullptr, Document().GetMap(), 0.05f);
        EXPECT_EQ(head->GetControl(CabControl::Power), 70);

        // The next case looks for its windows by type and would otherwise find these.
        head->CloseCabDialog();
        head->CloseEditDialog();
        platform::PumpEvents();
    }
}

// Start sets a held train off at once, its start time gone; Shunt puts it
// into shunting without propelling; Reverse, pressed while it moves, turns
// it round at its next tick.
TEST_F(EditTrainDialogTest, StartShuntAndReverseButtonsActOnTheTrain)
{
    CTrain* train = Train({"Loco", "Wagon"}, line_[1], line_[2], 60.0f);
    CTrain* wagon = train->GetNextVehicle();
    // A start time, a halt and the shunt setting are all given first, so that the buttons have
    // something to undo.
    train->SetStartTime(12, 30);
    train->Halt(5);
    train->SetShuntMode(false, true);
    CDEditTrain& dialog = Open(train);

    platform::PressButton(dialog, CDEditTrain::IdStart);
    // Start acts within the click: no tick has run, yet the state is 0 and the train moves at 1.
    EXPECT_EQ(train->GetStateCode(), 0);
    EXPECT_FLOAT_EQ(train->GetSpeed(), 1.0f);
    int hour = 0;
    int minute = 0;
    train->GetStartTime(hour, minute);
    // -1 for both hour and minute is how the train reports that it has no start time.
    EXPECT_EQ(hour, -1);
    EXPECT_EQ(minute, -1);

    platform::PressButton(dialog, CDEditTrain::IdShunt);
    EXPECT_TRUE(train->IsShunting());
    EXPECT_FALSE(train->IsPropelling());

    // The train still has the speed that Start gave it. The cab window's button would refuse here,
    // while this one leaves the turn to the next tick.
    platform::PressButton(dialog, CDEditTrain::IdReverse);
    EXPECT_EQ(train->GetHead(), train) << "it turns at its tick, not at once";
    train->TrainTick(nullptr, Document().GetMap(), 0.05f);
    EXPECT_EQ(wagon->GetHead(), wagon) << "the wagon leads after the tick";
}

TEST_F(EditTrainDialogTest, ReversingATileTwiceLeavesTheVehicleAsItWas)
{
    CTrain* train = Train({"Loco", "Wagon"}, line_[1], line_[2], 60.0f);
    CTrain* wagon = train->GetNextVehicle();
    CDEditTrain& dialog = Open(train);
    // One unit into the second tile, which is enough to select the wagon.
    ASSERT_TRUE(dialog.SelectTileAt(CDEditTrain::TileWidth + 1));
    // The state is read rather than assumed, so the test holds whichever way round the wagon was
    // placed.
    const bool before = wagon->IsVehicleReversed();
    dialog.ReverseSelectedVehicle();
    EXPECT_NE(wagon->IsVehicleReversed(), before);
    dialog.ReverseSelectedVehicle();
    EXPECT_EQ(wagon->IsVehicleReversed(), before);
}

// Where a vertical slider's thumb stands, from its top (0) to its foot (1),
// as a person sees it.
double ThumbFromTop(const wxSlider& slider)
{
    const double along = static_cast<double>(slider.GetValue() - slider.GetMin()) /
                         static_cast<double>(slider.GetMax() - slider.GetMin());
    return slider.HasFlag(wxSL_INVERSE) ? 1.0 - along : along;
}

// With both windows open on one train, Edit Train shows its power and brake
// the same way up as the cab's sliders that set them: a thumb dragged down in
// the cab moves the matching thumb of Edit Train down too, whichever way the
// stock counts its controls and in the reduced edition's single slider.
TEST_F(EditTrainDialogTest, PowerAndBrakeReadTheSameWayUpAsInTheCab)
{
    // A stock whose controls have negative counts, unlike the Loco's; the two "counted up" cases
    // use it. The index is rebuilt after the file is written, so that the new name can be found.
    folder_.Write("Stock/upward.stk",
                  "name Upward\nmetric\nlength 2000\nwheelbase 1400\nweight 80 tonnes\n"
                  "power 1500 kw\nte 200\nbrakerate 2\nmax 60 mph\nloco\ncab 0 1000 300\n"
                  "<control>\ncontrol 0 -100 Regulator\ncontrol 1 -10 Brake\n</control>\n");
    StockIndex.Rebuild();
    InstallCabWindow();
    struct Case
    {
        const char* name;
        const char* stock;
        bool cadet;
        // The cab's slider dragged, and the controls it sets as Edit Train
        // shows them.
        int cabSlider;
        // The controls of Edit Train that must follow the drag: one as a rule, but both power and
        // brake where the cab has a single slider for the two.
        std::vector<int> shownBy;
    } const cases[] = {
        {"power counted down the slider", "Loco", false, 0, {CDEditTrain::IdPowerSlider}},
        {"brake counted down the slider", "Loco", false, 1, {CDEditTrain::IdBrakeSlider}},
        {"power counted up the slider", "Upward", false, 0, {CDEditTrain::IdPowerSlider}},
        {"brake counted up the slider", "Upward", false, 1, {CDEditTrain::IdBrakeSlider}},
        {"the reduced edition's one slider",
         "Loco",
         true,
         0,
         {CDEditTrain::IdPowerSlider, CDEditTrain::IdBrakeSlider}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the train and its cab are made, since the edition decides which sliders the
        // cab gets.
        CadetMode = c.cadet;
        const std::vector<cNode*> line = StraightLine(4, 100.0f);
        CTrain* train = Train({c.stock}, line[1], line[2], 40.0f);
        train->OpenCab(nullptr);
        dDriveTrain* cab = OpenCabWindow();
        ASSERT_NE(cab, nullptr);
        CDEditTrain& dialog = Open(train);
        ASSERT_NE(cab->GetSlider(c.cabSlider), nullptr);
        wxSlider& dragged = *cab->GetSlider(c.cabSlider);
        // One row for each position of the drag, one column for each control in shownBy.
        std::vector<std::vector<double>> shown;
        // With a range of 0 to 100 these set 20 and then 80. The fraction is counted from the
        // minimum, and the cast drops what is left over.
        for (const double down : {0.2, 0.8})
        {
            dragged.SetValue(
                dragged.GetMin() +
                static_cast<int>(down * static_cast<double>(dragged.GetMax() - dragged.GetMin())));
            // The tick carries the drag across: the train reads the cab's slider, and Edit Train
            // then shows the train's controls.
            train->TrainTick(nullptr, Document().GetMap(), 0.05f);
            shown.emplace_back();
            for (const int id : c.shownBy)
                shown.back().push_back(ThumbFromTop(*static_cast<wxSlider*>(dialog.FindWindow(id))));
        }
        // Only the direction is compared. The thumb must stand lower for 0.8 than for 0.2, while
        // the exact places may differ between the windows.
        for (std::size_t i = 0; i < c.shownBy.size(); ++i)
            EXPECT_GT(shown[1][i], shown[0][i]) << "slider " << c.shownBy[i];
        // Both must be gone before the next case, whose searches return the first window of each
        // type.
        train->CloseCabDialog();
        train->CloseEditDialog();
        platform::PumpEvents();
    }
    // A global that outlives the test, so it is put back for those that follow.
    CadetMode = false;
}

TEST_F(EditTrainDialogTest, TheSoundButtonGreysForATrainTheViewDoesNotFollow)
{
    CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
    CDEditTrain& dialog = Open(train);
    EXPECT_EQ(dialog.GetSoundPicture(), "SOUNDOFF");
    EXPECT_TRUE(dialog.FindWindow(CDEditTrain::IdSound)->IsEnabled());
    // The click on a train that is not followed turns no sound on; it greys the picture and
    // disables the button.
    dialog.ClickSoundButton();
    EXPECT_EQ(dialog.GetSoundPicture(), "SOUNDGREY");
    EXPECT_FALSE(dialog.FindWindow(CDEditTrain::IdSound)->IsEnabled());

    train->MarkFollowedFlag(true);
    // Called directly, as the button was disabled above. Once the train is followed, clicks switch
    // between on and off.
    dialog.ClickSoundButton();
    EXPECT_EQ(dialog.GetSoundPicture(), "SOUNDON");
    dialog.ClickSoundButton();
    EXPECT_EQ(dialog.GetSoundPicture(), "SOUNDOFF");
}

TEST_F(EditTrainDialogTest, TheAwsIndicatorShowsCautionWhileASignalSetTheStopPoint)
{
    CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
    CDEditTrain& dialog = Open(train);
    EXPECT_EQ(dialog.GetAwsPicture(), "AWSCLEAR");
    // The stop point is at the fifth node, ahead of the stretch the train was placed on. The
    // picture is checked after a tick, which is when the window is filled.
    train->SetSignalStop(1, line_[4]->GetX(), line_[4]->GetY());
    train->TrainTick(nullptr, Document().GetMap(), 0.05f);
    EXPECT_EQ(dialog.GetAwsPicture(), "AWSCAUTION");
}

TEST_F(EditTrainDialogTest, ThePicturesComeFromTheProgramsBitmaps)
{
    // Set before the window opens, so that its bitmaps are looked for in the program folder.
    ScopedEnvironment home(ProgramFolderVariable, VIREON_PROGRAM_FOLDER);
    CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
    CDEditTrain& dialog = Open(train);
    EXPECT_EQ(dialog.GetAwsBitmap().GetWidth(), 32);
    // The indicator is drawn as a full rectangle, whereas the tile below needs a mask to leave its
    // background out.
    EXPECT_EQ(dialog.GetAwsBitmap().GetMask(), nullptr);
    EXPECT_EQ(dialog.GetTileBitmap().GetWidth(), CDEditTrain::TileWidth);
    EXPECT_EQ(dialog.GetTileBitmap().GetHeight(), CDEditTrain::TileHeight);
    EXPECT_NE(dialog.GetTileBitmap().GetMask(), nullptr);
    auto* sound = static_cast<wxBitmapButton*>(dialog.FindWindow(CDEditTrain::IdSound));
    EXPECT_EQ(sound->GetBitmapLabel().GetWidth(), 20);
}

TEST_F(EditTrainDialogTest, AReversedTrainsWindowGoesWithItsNewHead)
{
    CTrain* train = Train({"Loco", "Wagon"}, line_[1], line_[2], 60.0f);
    CDEditTrain& dialog = Open(train);

    train->Reverse();

    CTrain* head = train->GetHead();
    ASSERT_NE(head, train);
    // The same window now serves the other end of the train: it was neither closed nor opened
    // afresh.
    EXPECT_EQ(&dialog.GetTrain(), head);
    EXPECT_EQ(dialog.CountVehicles(), 2);
    // The new head's tick fills the window: running at 10 m/s on a layout in
    // miles.
    head->SetRunning();
    head->SetSpeed(10.0f);
    head->TrainTick(nullptr, Document().GetMap(), 0.05f);
    // 10 m/s is 22.4 mph, shown as 22.
    EXPECT_EQ(TextOf(dialog, CDEditTrain::IdSpeed), "22");

    // "Edit Train" again brings this window forward; no second one opens.
    head->OpenEditDialog();
    // Counted by hand, since OpenEditTrain stops at the first window and could not reveal a
    // second.
    int open = 0;
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (dynamic_cast<CDEditTrain*>(window) != nullptr && !window->IsBeingDeleted())
            ++open;
    }
    EXPECT_EQ(open, 1);
    dialog.Close();
    platform::PumpEvents();
    // The new head is the one to let go, since the window had passed to it.
    EXPECT_EQ(head->GetEditDialog(), nullptr);
}

TEST_F(EditTrainDialogTest, TheCloseBoxLetsTheTrainGoOfItsWindow)
{
    CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
    CDEditTrain& dialog = Open(train);
    dialog.Close();
    platform::PumpEvents();
    // The train must drop its pointer, or a later tick would fill a window that has been deleted.
    EXPECT_EQ(train->GetEditDialog(), nullptr);
    EXPECT_EQ(OpenEditTrain(), nullptr);
}

} // namespace
