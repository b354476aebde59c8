/*
 * Works the program preferences sheet through its menu command and checks two places a setting can
 * end up: ProgramSettings, which is in force while the program runs, and the settings store, which
 * keeps it. The two can differ on purpose, as with a lighting tried and then cancelled or a range
 * stored in hundreds. Run() opens the sheet, hands it to the test's function and then presses the
 * closing button; events that a user's mouse would cause are built and sent by hand.
 */
#include "ui/gui/PreferencesSheet.h"

#include "app/ProgramSettings.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewContextMenu.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <functional>

namespace
{

// Tests compare the whole message with this text, so it must match the program's wording to the
// letter.
constexpr const char* RestartText = "You will need to restart the program before this setting is effective";

class PreferencesSheetTest : public HeadlessTrackView
{
protected:
    // Both are global state that would otherwise leak into the next test, the light hardness being
    // held apart from ProgramSettings.
    ~PreferencesSheetTest() override
    {
        ProgramSettings = {};
        xDirectX::SetLightHardness(0);
    }

    static platform::SettingsStore& Store() { return platform::ProgramSettingsStore(); }

    // Runs the command with the sheet driven; answers the code it ended with.
    int Run(std::function<void(platform::PropertySheet&)> drive, int button)
    {
        int ended = wxID_NONE;
        const platform::ScopedModalDriver driver(
            [&](wxDialog& dialog)
            {
                auto& sheet = dynamic_cast<platform::PropertySheet&>(dialog);
                drive(sheet);
                ended = platform::PressButton(sheet, button);
                // A refused button leaves the sheet open, so it is cancelled here to end the modal
                // loop; the caller still sees wxID_NONE.
                return ended == wxID_NONE ? wxID_CANCEL : ended;
            });
        EXPECT_TRUE(RunViewCommand(EditCommand::Preferences, view, nullptr));
        return ended;
    }

    // The cast is unchecked, so Window must be the control's real type. The page is an index: 0
    // for the dPrefGen controls, 1 for dPrefD3D and 2 for dTrackLayPref.
    template <class Window> static Window& Control(platform::PropertySheet& sheet, int page, int id)
    {
        return *static_cast<Window*>(sheet.Page(page)->FindWindow(id));
    }
    static wxTextCtrl& Edit(platform::PropertySheet& sheet, int page, int id)
    {
        return Control<wxTextCtrl>(sheet, page, id);
    }

    // The event carries just a direction and the button's own position is left alone, so the
    // result depends on the number in the text box.
    static void Step(platform::PropertySheet& sheet, bool up)
    {
        auto& spin = Control<wxSpinButton>(sheet, 0, dPrefGen::IdBackupsSpin);
        wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, spin.GetId());
        event.SetEventObject(&spin);
        spin.ProcessWindowEvent(event);
    }
};

TEST_F(PreferencesSheetTest, BackupsAreTypedUpToTenButTheArrowsStopAtFive)
{
    std::vector<std::string> shown;
    int firstPress = wxID_NONE;
    const int ended = Run(
        [&](platform::PropertySheet& sheet)
        {
            wxTextCtrl& backups = Edit(sheet, 0, dPrefGen::IdBackups);
            EXPECT_EQ(backups.GetValue(), "2");
            backups.SetValue("7");
            // A typed 7 is already past the arrows' limit of five: a step up leaves it at 7
            // instead of pulling it back, and the step down gives 6.
            Step(sheet, true);
            shown.push_back(backups.GetValue().ToStdString());
            Step(sheet, false);
            shown.push_back(backups.GetValue().ToStdString());
            backups.SetValue("4");
            // From 4 the first step reaches 5 and the other two change nothing.
            for (int i = 0; i < 3; ++i)
                Step(sheet, true);
            shown.push_back(backups.GetValue().ToStdString());
            backups.SetValue("0");
            // Zero is the lower end, so this step leaves 0 and does not go negative.
            Step(sheet, false);
            shown.push_back(backups.GetValue().ToStdString());

            backups.SetValue("11");
            firstPress = platform::PressButton(sheet, wxID_OK);
            backups.SetValue("7");
        },
        wxID_OK);

    EXPECT_EQ(shown, (std::vector<std::string>{"7", "6", "5", "0"}));
    EXPECT_EQ(firstPress, wxID_NONE) << "11 keeps the sheet open";
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(ProgramSettings.Backups, 7);
    // The fallback of -1 is no valid count, so a key that was never written cannot pass for a
    // stored value.
    EXPECT_EQ(Store().GetInt("General", "Backups", -1), 7);
}

TEST_F(PreferencesSheetTest, TheLightingActsWhileTheBarMovesAndStaysAfterCancel)
{
    Store().SetInt("D3D", "LightHardness", 20);
    // A lighting tried before and not kept: the sheet shows the stored one.
    xDirectX::SetLightHardness(90);
    int shownHardness = -1;
    float diffuseWhileOpen = -1.0f;
    Run(
        [&](platform::PropertySheet& sheet)
        {
            auto& bar = Control<wxSlider>(sheet, 1, dPrefD3D::IdLighting);
            shownHardness = bar.GetValue();
            bar.SetValue(60);
            // Setting a wxSlider's value from code raises no event, so the drag is reported by
            // hand with the same position.
            wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, bar.GetId(), 60);
            event.SetEventObject(&bar);
            bar.ProcessWindowEvent(event);
            // The sun is set again after the drag because the device's recorded light is what
            // shows the new hardness. The red part expected, 0.4, equals 1.0 less 60 hundredths.
            view.GetDevice()->SetSunLight(1.0f, 0.0f, 0.5f, 0, 0);
            diffuseWhileOpen = Device().lights[0].diffuse.r;
        },
        wxID_CANCEL);

    EXPECT_EQ(shownHardness, 20);
    EXPECT_FLOAT_EQ(diffuseWhileOpen, 0.4f);
    EXPECT_EQ(ProgramSettings.LightHardness, 60) << "kept while the program runs";
    EXPECT_EQ(Store().GetInt("D3D", "LightHardness", -1), 20) << "not written by Cancel";
}

TEST_F(PreferencesSheetTest, EachClickOnHardwareAccelerationAsksForARestart)
{
    bool after = false;
    Run(
        [&](platform::PropertySheet& sheet)
        {
            auto& box = Control<wxCheckBox>(sheet, 1, dPrefD3D::IdHardwareAcc);
            // Two clicks bring the box back to its first state, so a true value afterwards means
            // that it was ticked at the start. The message is due both times, even when the second
            // click undoes the first.
            for (int click = 0; click < 2; ++click)
            {
                box.SetValue(!box.GetValue());
                wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
                event.SetEventObject(&box);
                event.SetInt(box.GetValue() ? 1 : 0);
                box.ProcessWindowEvent(event);
            }
            after = box.GetValue();
        },
        wxID_CANCEL);

    EXPECT_EQ(host.Messages(), (std::vector<std::string>{RestartText, RestartText}));
    EXPECT_TRUE(after);
}

TEST_F(PreferencesSheetTest, OkStoresRangesInHundredsAndEveryPage)
{
    Run(
        [&](platform::PropertySheet& sheet)
        {
            // Not a multiple of 100, to tell the two places apart: 2050 stays in force, while 2050
            // / 100 is stored as 20 with the remainder dropped.
            Edit(sheet, 1, dPrefD3D::IdTrackRange).SetValue("2050");
            Control<wxCheckBox>(sheet, 0, dPrefGen::IdMetric).SetValue(true);
            Control<wxCheckBox>(sheet, 2, dTrackLayPref::IdDestEl).SetValue(true);
            Edit(sheet, 2, dTrackLayPref::IdSpacing).SetValue("4.5");
        },
        wxID_OK);

    EXPECT_EQ(ProgramSettings.TrackRange, 2050) << "in force until the program ends";
    EXPECT_EQ(Store().GetInt("D3D", "TrackRange", -1), 20);
    EXPECT_EQ(Store().GetInt("General", "Metric", -1), 1);
    EXPECT_EQ(Store().GetInt("Track", "DragShowDestEl", -1), 1);
    // The spacing is stored as a whole number of hundredths, so 4.5 becomes 450.
    EXPECT_EQ(Store().GetInt("Track", "TrackSpace", -1), 450);
    // The test never moves the lighting bar, so a result of 20 instead of the fallback shows that
    // OK writes values the user left alone.
    EXPECT_EQ(Store().GetInt("D3D", "LightHardness", -1), 20) << "the page's lighting is written too";
}

} // namespace
