/*
 * Plays a person using the mouse and keyboard on the combo dialog, and checks which item and
 * return code come out. The driver callback runs while the dialog is modal, and two event handlers
 * record in shared flags when the list opens and closes. Each simulated action waits for the flag
 * or focus it depends on, because the events arrive later through the event loop. A wait that runs
 * out cancels the dialog, so a failure shows in the checks after the run.
 */
#include "platform/gui/ComboTextDialog.h"

#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/uiaction.h>

namespace
{

constexpr int IdCombo = 1032;

// The list opened with the mouse on its button and an item picked from it,
// Enter presses OK: the box closes with the text picked, the list stays shut.
TEST(ComboTextDialogTest, EnterAfterPickingFromTheListPressesOk)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    platform::ComboTextDialog dialog(nullptr, "Goto:", IdCombo, {"Ashcombe", "Oval Junction (Lever Frame)"},
                                     false);
    bool listed = false;
    bool picked = false;
    bool reopened = false;
    int ended = wxID_NONE;
    {
        const platform::ScopedModalDriver driver(
            [&](wxDialog& running) -> int
            {
                auto* combo = static_cast<wxComboBox*>(running.FindWindow(IdCombo));
                combo->Bind(wxEVT_COMBOBOX_DROPDOWN,
                            [&](wxCommandEvent& event)
                            {
                                // On the first opening picked is still false, so reopened stays
                                // false; an opening after the pick sets it to true.
                                reopened = picked;
                                listed = true;
                                event.Skip();
                            });
                combo->Bind(wxEVT_COMBOBOX_CLOSEUP,
                            [&](wxCommandEvent& event)
                            {
                                picked = listed;
                                event.Skip();
                            });
                if (!platform::WaitFor([combo] { return wxWindow::FindFocus() == combo; }))
                    return wxID_CANCEL;
                wxUIActionSimulator person;
                const wxRect box = combo->GetScreenRect();
                // Aims at the drop-down button at the right end, taking it to be about as wide as
                // the box is high: half a height in from the right edge.
                person.MouseMove(box.GetRight() - box.height / 2, box.y + box.height / 2);
                person.MouseClick();
                if (!platform::WaitFor([&listed] { return listed; }))
                    return wxID_CANCEL;
                person.Char(WXK_DOWN);
                person.Char(WXK_RETURN);
                if (!platform::WaitFor([&picked] { return picked; }))
                    return wxID_CANCEL;
                person.Char(WXK_RETURN);
                // Ends on either outcome, the dialog closing or the list opening again, so a wrong
                // reopening is noticed at once.
                platform::WaitFor([&] { return !running.IsModal() || reopened; });
                if (!running.IsModal())
                    return running.GetReturnCode();
                combo->Dismiss();
                return wxID_CANCEL;
            });
        ended = platform::RunModal(dialog);
    }
    ASSERT_TRUE(picked) << "no item was picked from the list";
    EXPECT_FALSE(reopened) << "Enter opened the list again";
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(dialog.text, "Oval Junction (Lever Frame)");
}

} // namespace
