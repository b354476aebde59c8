/*
 * Checks the window of options for setting existing track: its starting values, how the view reads
 * them, and the cant dialog it opens. The fixture opens the window by its toggle command, and
 * ReadTrackLayingOptions copies the entries into the view's TrackSettingOptions. The cant factor
 * and maximum cant are typed in a separate modal dialog. The window keeps them between openings
 * and hands them over with the rest in ReadOptions.
 */
#include "ui/gui/TrackSetOptionsDialog.h"

#include "app/TrackDoc.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "ui/gui/CantParamsDialog.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{

class TrackSetOptionsDialogTest : public ::testing::Test
{
protected:
    // The window pointer is taken from the view once and is not renewed if a test reopens the
    // window.
    TrackSetOptionsDialogTest()
    {
        ToggleTrackSettingWindow(nullptr, view);
        window = dynamic_cast<dTrackSetOptions*>(view.GetTrackSettingWindow());
    }
    // Toggles only when a window is still there, since otherwise the command would open another
    // one.
    ~TrackSetOptionsDialogTest() override
    {
        if (view.GetTrackSettingWindow() != nullptr)
            ToggleTrackSettingWindow(nullptr, view);
        platform::PumpEvents();
    }

    // Takes the parent because the tests reach text fields both in this window and in the cant
    // dialog.
    wxTextCtrl& Edit(wxWindow& parent, int id) { return *static_cast<wxTextCtrl*>(parent.FindWindow(id)); }
    wxCheckBox& Box(int id) { return *static_cast<wxCheckBox*>(window->FindWindow(id)); }

    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory;
    CTrackView view{document.get(), &factory};
    dTrackSetOptions* window = nullptr;
};

TEST_F(TrackSetOptionsDialogTest, ANewWindowSnapsFiveMetresWithinEightDegreesAndChoosesNothing)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), "Set Track Options");
    EXPECT_EQ(Edit(*window, dTrackSetOptions::IdMax).GetValue(), "5");
    EXPECT_EQ(Edit(*window, dTrackSetOptions::IdAngle).GetValue(), "8");
    // The id is printed on failure, as the loop's line number would not tell which box was ticked.
    for (int id : {dTrackSetOptions::IdSettingOn, dTrackSetOptions::IdSetTrackType, dTrackSetOptions::IdSetOhle,
                   dTrackSetOptions::IdSetWireHeight, dTrackSetOptions::IdSetOhleType, dTrackSetOptions::IdRight,
                   dTrackSetOptions::IdLeftSnap, dTrackSetOptions::IdSetCant, dTrackSetOptions::IdSetHand})
        EXPECT_FALSE(Box(id).GetValue()) << id;

    Box(dTrackSetOptions::IdSettingOn).SetValue(true);
    Box(dTrackSetOptions::IdRight).SetValue(true);
    Edit(*window, dTrackSetOptions::IdMax).SetValue("12");
    // The same call that reads the track laying window reads this one too. Only the edited fields
    // change: the distance goes from 5 to 12 and the angle stays at 8.
    view.ReadTrackLayingOptions();
    const TrackSettingOptions& read = view.GetTrackSettingOptions();
    EXPECT_TRUE(read.settingOn);
    EXPECT_TRUE(read.right);
    EXPECT_FALSE(read.leftSnap);
    EXPECT_DOUBLE_EQ(read.maxDistance, 12.0);
    EXPECT_DOUBLE_EQ(read.angle, 8.0);
    // The cant dialog was never opened here, so these are the values the window starts with.
    EXPECT_FLOAT_EQ(read.cantFactor, 1.0f);
    EXPECT_FLOAT_EQ(read.maxCant, 5.0f);
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(TrackSetOptionsDialogTest, ADistanceOutOfRangeIsRefusedAndKeepsItsValue)
{
    // 150 is refused with one message, and the view's distance stays at 5.
    Edit(*window, dTrackSetOptions::IdMax).SetValue("150");
    view.ReadTrackLayingOptions();
    EXPECT_EQ(host.Messages().size(), 1u);
    EXPECT_DOUBLE_EQ(view.GetTrackSettingOptions().maxDistance, 5.0);
}

TEST_F(TrackSetOptionsDialogTest, CantParametersAreKeptOnlyOnOk)
{
    // Records what each opening of the dialog displays before anything is typed into it.
    std::vector<std::pair<wxString, wxString>> shown;
    // Captured by reference, so changing it between the two openings changes the button the one
    // driver presses.
    int answer = wxID_CANCEL;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            shown.emplace_back(Edit(dialog, dCantParams::IdCantFactor).GetValue(),
                               Edit(dialog, dCantParams::IdMaxCant).GetValue());
            // The same values are typed both times; only the button decides whether they are kept.
            Edit(dialog, dCantParams::IdCantFactor).SetValue("1.5");
            Edit(dialog, dCantParams::IdMaxCant).SetValue("7");
            return platform::PressButton(dialog, answer);
        });

    window->EditCant();
    // Read from the window directly, without going through the view.
    TrackSettingOptions read = window->ReadOptions();
    EXPECT_FLOAT_EQ(read.cantFactor, 1.0f);
    EXPECT_FLOAT_EQ(read.maxCant, 5.0f);

    answer = wxID_OK;
    window->EditCant();
    read = window->ReadOptions();
    EXPECT_FLOAT_EQ(read.cantFactor, 1.5f);
    EXPECT_FLOAT_EQ(read.maxCant, 7.0f);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(wxString("1"), wxString("5")));
    // If Cancel had kept the typed values, this second opening would show 1.5 and 7.
    EXPECT_EQ(shown[1], std::make_pair(wxString("1"), wxString("5"))) << "Cancel changed nothing";
}

TEST_F(TrackSetOptionsDialogTest, TheCommandAndTheCloseBoxCloseTheWindow)
{
    ToggleTrackSettingWindow(nullptr, view);
    EXPECT_EQ(view.GetTrackSettingWindow(), nullptr);
    // With the window closed there is nothing to read, and the call must cope with that.
    view.ReadTrackLayingOptions();

    ToggleTrackSettingWindow(nullptr, view);
    auto* reopened = dynamic_cast<dTrackSetOptions*>(view.GetTrackSettingWindow());
    ASSERT_NE(reopened, nullptr);
    // Closes the window without the command; the view's pointer must be cleared all the same.
    reopened->Close();
    EXPECT_EQ(view.GetTrackSettingWindow(), nullptr);
}

} // namespace
