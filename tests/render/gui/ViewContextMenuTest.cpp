#include "render/gui/ViewContextMenu.h"

#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/gui/DriveTrainDialog.h"
#include "trains/gui/FindTrainDialog.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/menu.h>

namespace
{

class ViewContextMenuTest : public TrainTrackFixture
{
protected:
    ViewContextMenuTest()
    {
        InstallCabWindow();
        const auto line = StraightLine(4, 100.0f);
        train_ = Train({"Loco", "Wagon"}, line[1], line[2], 40.0f);
        train_->SetRoute("2c40");
    }
    ~ViewContextMenuTest() override
    {
        SetCabWindowMaker({});
        Document().DeleteAllTrains();
        platform::PumpEvents();
    }

    bool Enabled(wxMenu& menu, const char* label)
    {
        const int id = menu.FindItem(label);
        return id != wxNOT_FOUND && menu.FindItem(id)->IsEnabled();
    }

    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
    CTrain* train_ = nullptr;
};

TEST_F(ViewContextMenuTest, TrainEntriesFollowWhatLiesAtTheClick)
{
    const std::unique_ptr<wxMenu> menu = MakeViewContextMenu();
    view_.SetClickPosition(Base + 300.0f, Base + 120.0f);
    UpdateViewCommands(*menu, view_);
    EXPECT_FALSE(Enabled(*menu, "Drive Train"));
    EXPECT_FALSE(Enabled(*menu, "Follow Train"));
    EXPECT_TRUE(Enabled(*menu, "Centre"));

    view_.SetClickPosition(Base, Base + 120.0f);
    UpdateViewCommands(*menu, view_);
    EXPECT_TRUE(Enabled(*menu, "Drive Train"));
    EXPECT_TRUE(Enabled(*menu, "Delete Train"));
    EXPECT_TRUE(Enabled(*menu, "Edit Train"));
    // Reversing one vehicle never was offered.
    EXPECT_FALSE(Enabled(*menu, "Reverse vehicle"));

    RunViewCommand(ViewCommand::DriveTrain, view_, nullptr);
    EXPECT_EQ(view_.GetFollowedTrain(), train_);
    EXPECT_TRUE(train_->HasCabDialog());
    UpdateViewCommands(*menu, view_);
    EXPECT_TRUE(menu->FindItem(ViewCommand::FollowTrain)->IsChecked());
}

TEST_F(ViewContextMenuTest, EditScriptIsOfferedForATrainOnTheClickedLinkOrAFollowedOne)
{
    const std::unique_ptr<wxMenu> menu = MakeTrainMenu();
    view_.SetClickPosition(Base + 300.0f, Base + 120.0f);
    UpdateViewCommands(*menu, view_);
    EXPECT_FALSE(menu->FindItem(ViewCommand::EditTrainScript)->IsEnabled());

    // A train on the clicked link, away from any node, is enough.
    view_.SetClickPosition(Base, Base + 120.0f);
    UpdateViewCommands(*menu, view_);
    EXPECT_TRUE(menu->FindItem(ViewCommand::EditTrainScript)->IsEnabled());

    view_.SetClickPosition(Base + 300.0f, Base + 120.0f);
    view_.SetFollowedTrain(train_);
    UpdateViewCommands(*menu, view_);
    EXPECT_TRUE(menu->FindItem(ViewCommand::EditTrainScript)->IsEnabled());
}

TEST_F(ViewContextMenuTest, FindTrainAsksForTheRouteInItsOwnBox)
{
    wxString caption;
    wxArrayString listed;
    platform::ScopedModalDriver driver(
        [&](wxDialog& box)
        {
            caption = box.GetTitle();
            auto* combo = static_cast<wxComboBox*>(box.FindWindow(dFindTrain::IdRoute));
            listed = combo->GetStrings();
            combo->SetValue("2C40");
            return platform::PressButton(box, wxID_OK);
        });
    RunViewCommand(ViewCommand::FindTrain, view_, nullptr);
    EXPECT_EQ(caption, "Route:");
    EXPECT_NE(listed.Index("2c40"), wxNOT_FOUND);
    EXPECT_EQ(view_.GetFollowedTrain(), train_);
    // The simulation runs on as it did.
    EXPECT_FALSE(view_.IsPaused());
}

} // namespace
