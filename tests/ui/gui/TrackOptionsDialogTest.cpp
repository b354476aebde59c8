/*
 * Checks how the track options window and the view's track laying settings exchange values. The
 * fixture opens the window through its toggle command, and the tests type into its controls.
 * ReadTrackLayingOptions then copies the entries into the view's settings, while MakeDefault
 * stores them as the document's defaults. Refused entries are counted through the messages the
 * scripted host collects.
 */
#include "ui/gui/TrackOptionsDialog.h"

#include "app/TrackDoc.h"
#include "network/TrackLayingSettings.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{

class TrackOptionsDialogTest : public ::testing::Test
{
protected:
    // The cast gives null if the view holds no window or one of another type, so the first test
    // asserts the pointer before using it.
    TrackOptionsDialogTest()
    {
        ToggleTrackOptionsWindow(nullptr, view);
        window = dynamic_cast<dTrackOptions*>(view.GetTrackLayingOptionsWindow());
    }
    // The command is a toggle: calling it when the test has already closed the window would open a
    // new one.
    ~TrackOptionsDialogTest() override
    {
        if (view.GetTrackLayingOptionsWindow() != nullptr)
            ToggleTrackOptionsWindow(nullptr, view);
        platform::PumpEvents();
    }

    // The cast is unchecked, so the id must be that of a text control in the window the fixture
    // opened.
    wxTextCtrl& Edit(int id) { return *static_cast<wxTextCtrl*>(window->FindWindow(id)); }
    wxCheckBox& Box(int id) { return *static_cast<wxCheckBox*>(window->FindWindow(id)); }

    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory;
    CTrackView view{document.get(), &factory};
    // Set once, in the constructor. A test that closes and reopens the window must ask the view
    // for the new one.
    dTrackOptions* window = nullptr;
};

TEST_F(TrackOptionsDialogTest, ShowsTheViewsSettingsAndHandsEditsBackBeforeTrackIsLaid)
{
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsTrackOptionsWindowOpen(view));
    EXPECT_EQ(Edit(dTrackOptions::IdCuttingWidth).GetValue(), "6") << "twice the stored half width";
    // 3.2f widened to a double is about 3.20000005, so the text has to be made at float precision.
    EXPECT_EQ(Edit(dTrackOptions::IdSpacing).GetValue(), "3.2") << "the float as it reads, not as a double";
    EXPECT_TRUE(Box(dTrackOptions::IdSnapStraight).GetValue());

    Edit(dTrackOptions::IdCuttingWidth).SetValue("8");
    Edit(dTrackOptions::IdSpacing).SetValue("4.5");
    Box(dTrackOptions::IdSnapStraight).SetValue(false);
    Edit(dTrackOptions::IdDarkness).SetValue("40");
    // Typing alone does not alter the view's settings; this call reads the window. The width is
    // halved on the way, so 8 becomes 4.0.
    view.ReadTrackLayingOptions();

    const TrackLayingSettings& settings = view.GetTrackLayingSettings();
    EXPECT_FLOAT_EQ(settings.cutWidth, 4.0f);
    EXPECT_FLOAT_EQ(settings.doubleLineSpacing, 4.5f);
    EXPECT_EQ(settings.snapStraight, 0);
    EXPECT_EQ(settings.dark, 40);
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(TrackOptionsDialogTest, ARefusedEntryIsReportedAndKeepsTheSettingsItHeld)
{
    // The spacing is the entry that is refused. The other two edits are good ones, placed on
    // either side of it in reading order.
    Edit(dTrackOptions::IdSpacing).SetValue("0.05");
    Box(dTrackOptions::IdSnapToNodes).SetValue(false);
    Edit(dTrackOptions::IdCuttingWidth).SetValue("10");
    view.ReadTrackLayingOptions();

    ASSERT_EQ(host.Messages().size(), 1u);
    const TrackLayingSettings& settings = view.GetTrackLayingSettings();
    EXPECT_EQ(settings.snapToNodes, 0) << "the fields before the refused one are read";
    EXPECT_FLOAT_EQ(settings.doubleLineSpacing, 3.2f);
    // Had the 10 been read, the half width would be 5.0.
    EXPECT_FLOAT_EQ(settings.cutWidth, 3.0f) << "and those after it keep their values";
}

TEST_F(TrackOptionsDialogTest, MakeDefaultStoresTheWindowButKeepsTheLayoutsTunnelAndTerrainChoices)
{
    // Both choices are on in the document and get switched off in the window below, so the stored
    // values show which side won.
    TrackLayingSettings defaults = document->GetTrackLayingDefaults();
    defaults.smoke = 1;
    defaults.layAtTerrainLevel = 1;
    document->SetTrackLayingDefaults(defaults);
    // Storing the defaults may have marked the document as modified. Clearing the flag makes the
    // last check depend on MakeDefault alone.
    document->SetModifiedFlag(false);

    Edit(dTrackOptions::IdCuttingWidth).SetValue("6");
    Box(dTrackOptions::IdSteamInTunnel).SetValue(false);
    Box(dTrackOptions::IdLayAtTerrainLevel).SetValue(false);
    Edit(dTrackOptions::IdSpeedLimit).SetValue("45");
    window->MakeDefault();

    const TrackLayingSettings& stored = document->GetTrackLayingDefaults();
    EXPECT_FLOAT_EQ(stored.cutWidth, 3.0f);
    EXPECT_FLOAT_EQ(stored.speedLimit, 45.0f);
    // Still 1 although the tunnel box was cleared: this choice comes from the document's earlier
    // defaults, not from the window.
    EXPECT_EQ(stored.smoke, 1);
    EXPECT_EQ(stored.layAtTerrainLevel, 1);
    EXPECT_TRUE(document->IsModified());
}

TEST_F(TrackOptionsDialogTest, TheCommandAndTheCloseBoxCloseTheWindow)
{
    // The constructor opened the window, so this first toggle closes it.
    ToggleTrackOptionsWindow(nullptr, view);
    EXPECT_FALSE(IsTrackOptionsWindowOpen(view));
    // Reading with no window open must be harmless.
    view.ReadTrackLayingOptions();

    ToggleTrackOptionsWindow(nullptr, view);
    auto* reopened = dynamic_cast<dTrackOptions*>(view.GetTrackLayingOptionsWindow());
    ASSERT_NE(reopened, nullptr);
    // Closing the window directly bypasses the toggle command, yet the view must still learn that
    // it has gone.
    reopened->Close();
    EXPECT_FALSE(IsTrackOptionsWindowOpen(view));
}

} // namespace
