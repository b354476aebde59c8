/*
 * Exercises the context menu command that creates, edits and deletes the lever frame of a signal
 * box. The click position in the view selects the scenery item, UpdateViewCommands sets the menu
 * entry to match, and RunViewCommand opens the dialog that a scripted driver answers. The same
 * command makes a frame for an empty box and edits the frame of an occupied one, so results are
 * checked through the box, the menu label and the document's list of active features.
 */
#include "app/TrackDoc.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewContextMenu.h"
#include "signalling/LeverFrame.h"
#include "signalling/gui/LeverFrameDialog.h"
#include "tests/signalling/SignalBoxLibrary.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{

// A signal box and a shed on an empty layout, and the view's context menu.
class NewLeverFrameTest : public ::testing::Test
{
protected:
    NewLeverFrameTest()
    {
        box_ = &SignalBoxLibrary::AddItem(*document_, "Test Box", 1000.0f, 1000.0f);
        SignalBoxLibrary::AddItem(*document_, "Test Shed", 1100.0f, 1000.0f);
    }

    // Moves the click and refreshes the menu before looking up the entry. The menu is shared
    // between calls, so the label and enabled state returned belong to the latest position.
    wxMenuItem* ItemAt(float x, float y)
    {
        view_.SetClickPosition(x, y);
        UpdateViewCommands(*menu_, view_);
        return menu_->FindItem(EditCommand::NewLeverFrame);
    }

    SignalBoxLibrary library_;
    // Members are built in this order and destroyed in reverse: the view takes pointers to the
    // document and the factory, so both must come before it.
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
    std::unique_ptr<wxMenu> menu_ = MakeViewContextMenu();
    cSceneryItem* box_ = nullptr;
};

TEST_F(NewLeverFrameTest, OfferedOnlyOverASignalBoxAndThenEditsTheFrameItHolds)
{
    // The click is half a unit off the box's position, so the box is found without an exact hit.
    ASSERT_NE(ItemAt(1000.5f, 1000.0f), nullptr);
    EXPECT_TRUE(ItemAt(1000.5f, 1000.0f)->IsEnabled());
    EXPECT_EQ(ItemAt(1000.5f, 1000.0f)->GetItemLabelText(), "New Lever Frame");
    EXPECT_FALSE(ItemAt(1100.0f, 1000.0f)->IsEnabled());
    // Midway between box and shed, 50 units from either, there is nothing to hold a frame.
    EXPECT_FALSE(ItemAt(1050.0f, 1000.0f)->IsEnabled());

    int levers = 0;
    platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            // The lever count is read before OK is pressed, so 24 is the dialog's own default and
            // not something typed here.
            levers = wxAtoi(static_cast<wxTextCtrl*>(dialog.FindWindow(dLeverFrame::IdLevers))->GetValue());
            return platform::PressButton(dialog, wxID_OK);
        });
    view_.SetClickPosition(1000.5f, 1000.0f);
    RunViewCommand(EditCommand::NewLeverFrame, view_, nullptr);
    EXPECT_EQ(levers, 24);
    cLeverFrame* frame = cLeverFrame::FrameInBox(*box_);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetSignalBox(), box_);
    EXPECT_EQ(frame->GetLeverCount(), 24);
    EXPECT_EQ(ItemAt(1000.5f, 1000.0f)->GetItemLabelText(), "Edit Lever Frame");
}

// A deleted frame leaves its box: the box offers a new frame, which is the
// one its commands then work on, and only that one is kept with the layout.
TEST_F(NewLeverFrameTest, DeletingTheFrameEmptiesItsBoxForANewOne)
{
    platform::ScriptedHost host;
    const auto makeFrame = [this]
    {
        // The driver lives only inside this lambda, which leaves the deletion step free to install
        // one that presses another button.
        platform::ScopedModalDriver driver([](wxDialog& dialog)
                                           { return platform::PressButton(dialog, wxID_OK); });
        view_.SetClickPosition(1000.5f, 1000.0f);
        RunViewCommand(EditCommand::NewLeverFrame, view_, nullptr);
    };
    makeFrame();
    cLeverFrame* deleted = cLeverFrame::FrameInBox(*box_);
    ASSERT_NE(deleted, nullptr);
    deleted->SetName("Old");
    {
        // Deleting asks for confirmation, so the answer must be queued before the command runs.
        host.ExpectMessage("Delete frame", platform::MessageAnswer::Yes);
        platform::ScopedModalDriver driver([](wxDialog& dialog)
                                           { return platform::PressButton(dialog, dLeverFrame::IdDelete); });
        // The click position is still on the box from makeFrame. As the box now holds a frame, the
        // command opens that one, and the driver presses its delete button.
        RunViewCommand(EditCommand::NewLeverFrame, view_, nullptr);
    }
    EXPECT_EQ(cLeverFrame::FrameInBox(*box_), nullptr);
    // The removed frame is still read here and compared by address below, so the test depends on
    // the object outliving its deletion from the layout.
    EXPECT_EQ(deleted->GetSignalBox(), nullptr);
    EXPECT_EQ(ItemAt(1000.5f, 1000.0f)->GetItemLabelText(), "New Lever Frame");

    makeFrame();
    cLeverFrame* made = cLeverFrame::FrameInBox(*box_);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, deleted);
    EXPECT_EQ(made->GetSignalBox(), box_);
    const auto& active = document_->GetActiveFeatureList();
    // Counting the entries catches a new frame that was listed twice as well as an old one left
    // behind.
    EXPECT_EQ(std::count(active.begin(), active.end(), made), 1);
    EXPECT_EQ(std::count(active.begin(), active.end(), deleted), 0);
}

} // namespace
