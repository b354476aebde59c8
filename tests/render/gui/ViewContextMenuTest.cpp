/*
 * Checks which entries of the view's menus are enabled for a given click, and what the commands
 * behind them do to trains, labels and stops. The tests build a menu, place the click or a
 * followed train, and let UpdateViewCommands set the entries' states before reading them; a menu
 * keeps its old states until that call is made again. One fixture works on a train on a straight
 * line, the other on a node reached through screen coordinates and a simulated right click.
 */
#include "render/gui/ViewContextMenu.h"

#include "app/Cell.h"
#include "features/Reverse.h"
#include "features/Stop.h"
#include "network/Node.h"
#include "network/gui/EditTextDialog.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "render/ViewKeys.h"
#include "render/gui/TrainWindowCommands.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/gui/DriveTrainDialog.h"
#include "trains/gui/FindTrainDialog.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace
{

class ViewContextMenuTest : public TrainTrackFixture
{
protected:
    ViewContextMenuTest()
    {
        InstallCabWindow();
        // The tests click at (Base, Base + 120) to hit this train and at (Base + 300, Base + 120)
        // to miss it, so moving the line or the train changes what those clicks find.
        const auto line = StraightLine(4, 100.0f);
        train_ = Train({"Loco", "Wagon"}, line[1], line[2], 40.0f);
        train_->SetRoute("2c40");
    }
    ~ViewContextMenuTest() override
    {
        // This body runs before the members are destroyed, so the trains go while the view still
        // exists. The maker installed by the constructor is cleared so that it does not outlast
        // the test.
        SetCabWindowMaker({});
        Document().DeleteAllTrains();
        platform::PumpEvents();
    }

    // A label the menu lacks gives wxNOT_FOUND and counts as not enabled; the id is tested first
    // because looking up an unknown id gives a null item.
    bool Enabled(wxMenu& menu, const char* label)
    {
        const int id = menu.FindItem(label);
        return id != wxNOT_FOUND && menu.FindItem(id)->IsEnabled();
    }

    // Declared before the view, which is given its address: members are destroyed in reverse
    // order, so the factory outlives the view.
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

TEST_F(ViewContextMenuTest, TheTrainMenuOffersFastForward)
{
    const std::unique_ptr<wxMenu> menu = MakeTrainMenu();
    UpdateViewCommands(*menu, view_);
    const wxMenuItem* item = menu->FindItem(TrainWindowCommand::FastForward);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_EQ(item->GetItemLabelText(), "Fast Forward...");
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
    // The click is away from the train again, so following it has to enable the entry by itself.
    view_.SetFollowedTrain(train_);
    UpdateViewCommands(*menu, view_);
    EXPECT_TRUE(menu->FindItem(ViewCommand::EditTrainScript)->IsEnabled());
}

TEST_F(ViewContextMenuTest, FindTrainAsksForTheRouteInItsOwnBox)
{
    wxString caption;
    wxArrayString listed;
    // The command does not return until its dialog closes, so the driver must exist first. It
    // types the route in capitals although the train carries "2c40": the search has to ignore
    // case.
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

// Edit Text edits the label of the cell at the click in its own dialog; the
// layout changes only when the dialog is left with OK.
TEST_F(ViewContextMenuTest, EditTextEditsTheClickedCellsLabel)
{
    const float x = Base + 505.0f;
    const float y = Base + 5.0f;
    document_->GetCell(x, y, true)->SetLabel("Shed");
    document_->SetModifiedFlag(false);
    view_.SetClickPosition(x, y);
    // Runs the command once, with a driver that lives for this call, and returns the text the
    // dialog held on opening. "Shed" from the cancelled call shows that the old label was loaded,
    // and "" from the last call that the cell had none.
    const auto edit = [this](const char* typed, int button)
    {
        std::string shown;
        const platform::ScopedModalDriver driver(
            [&](wxDialog& dialog)
            {
                EXPECT_NE(dynamic_cast<dEditText*>(&dialog), nullptr);
                auto* text = static_cast<wxTextCtrl*>(dialog.FindWindow(dEditText::IdText));
                shown = text->GetValue().utf8_string();
                text->SetValue(typed);
                return platform::PressButton(dialog, button);
            });
        RunViewCommand(ViewCommand::EditText, view_, nullptr);
        return shown;
    };

    EXPECT_EQ(edit("Goods Shed", wxID_CANCEL), "Shed");
    EXPECT_EQ(document_->GetCell(x, y, false)->GetLabel(), "Shed");
    EXPECT_FALSE(document_->IsModified());

    edit("Goods Shed", wxID_OK);
    EXPECT_EQ(document_->GetCell(x, y, false)->GetLabel(), "Goods Shed");
    EXPECT_TRUE(document_->IsModified());

    // An empty text takes the label away.
    edit("", wxID_OK);
    EXPECT_FALSE(document_->GetCell(x, y, false)->HasLabel());
    EXPECT_TRUE(view_.ListCellLabels().empty());

    // A cell that has none yet is made for the label.
    view_.SetClickPosition(x + 100.0f, y);
    EXPECT_EQ(edit("Yard", wxID_OK), "");
    EXPECT_EQ(document_->GetCell(x + 100.0f, y, false)->GetLabel(), "Yard");
}

// The view on a recording device, looking straight down on (20000, 20000)
// from close by, and a node there with two stops and a reversal.
class ViewContextMenuStopTest : public HeadlessTrackView
{
protected:
    ViewContextMenuStopTest()
    {
        view.SetCameraMode(vk::Up, 0, 10);
        node_ = new cNode(&document, At, At);
        document.GetCell(At, At, true)->AddNode(node_);
        for (int stop = 0; stop < 2; ++stop)
            node_->AddFeature(new cStop(&document, At, At));
        node_->AddFeature(new cReverse(&document, At, At));
        // Building the node may mark the document as changed; clearing the flag here lets the test
        // tie a later change to the removal of a stop.
        document.SetModifiedFlag(false);
    }

    int Count(const char* type) const
    {
        int count = 0;
        for (cFeature* feature = node_->GetFirstFeature(); feature; feature = feature->GetNext())
            count += feature->IsType(type) ? 1 : 0;
        return count;
    }

    // A right click at the plan point and "Remove Stop" chosen from the menu
    // it raises, when the menu offers it; whether it did.
    bool RemoveStopAt(float x, float y)
    {
        int sx = 0;
        int sy = 0;
        EXPECT_TRUE(view.WorldToScreen(x, y, 0.0f, sx, sy));
        bool offered = false;
        // Set before OnContextMenu, during which it runs. The result stays false if no menu is
        // raised, or if the entry is missing or disabled; otherwise the command is run by the
        // entry's own id, which ties the label to what it does.
        window.whileMenuOpen = [&]
        {
            const std::unique_ptr<wxMenu> menu = MakeViewContextMenu();
            UpdateViewCommands(*menu, view);
            wxMenuItem* item = menu->FindItem(menu->FindItem("Remove Stop"));
            offered = item != nullptr && item->IsEnabled();
            if (offered)
                RunViewCommand(item->GetId(), view, nullptr);
        };
        view.OnRButtonDown(2, sx, sy);
        view.OnContextMenu(sx, sy);
        return offered;
    }

    static constexpr float At = 20004.0f;
    cNode* node_ = nullptr;
};

// The count goes from 2 to 1 to 0, one stop for each click that hits. A click 10 units away misses
// the node, while one 0.5 away still finds it. With the stops gone the entry is no longer offered,
// and the reversal must remain.
TEST_F(ViewContextMenuStopTest, RemoveStopTakesTheNodesStopsOneByOne)
{
    EXPECT_FALSE(RemoveStopAt(At + 10.0f, At)) << "away from the node";
    EXPECT_EQ(Count("stop"), 2);

    EXPECT_TRUE(RemoveStopAt(At, At));
    EXPECT_EQ(Count("stop"), 1);
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(RemoveStopAt(At + 0.5f, At));
    EXPECT_EQ(Count("stop"), 0);

    EXPECT_FALSE(RemoveStopAt(At, At)) << "with no stop left";
    EXPECT_EQ(Count("reverse"), 1);
}

} // namespace
