/*
 * Opens the layout's property sheet through its menu command, fills in its pages from a scripted
 * driver and checks what reaches the document and the display ranges in force. A test passes Run()
 * a function that works on the open sheet, and Run() then presses the closing button itself.
 * Presses made inside that function try out input the sheet should refuse, which leaves it open
 * for a corrected value. Results are read after Run() returns, once the sheet has been accepted or
 * cancelled.
 */
#include "ui/gui/LayoutPropertiesSheet.h"

#include "app/DisplayRanges.h"
#include "network/TrackLayingSettings.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewContextMenu.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{

// The values are passed to sheet.Page() as indexes, so their order must stay that of the sheet's
// pages.
enum Page
{
    GeneralPage,
    SceneryPage,
    DisplayPage,
    TrackLayingPage,
};

class LayoutPropertiesSheetTest : public HeadlessTrackView
{
protected:
    // The display ranges are global and outlive the fixture; resetting them in the destructor also
    // covers a test that stopped at a failed assertion.
    ~LayoutPropertiesSheetTest() override { ResetDisplayRanges(); }

    // Runs the command with the sheet driven; answers the code it ended with.
    int Run(std::function<void(platform::PropertySheet&)> drive, int button)
    {
        int ended = wxID_NONE;
        const platform::ScopedModalDriver driver(
            [&](wxDialog& dialog)
            {
                // A reference cast throws if some other dialog comes up, so the drive function
                // never works on the wrong window.
                auto& sheet = dynamic_cast<platform::PropertySheet&>(dialog);
                drive(sheet);
                ended = platform::PressButton(sheet, button);
                // PressButton answers wxID_NONE when the sheet stays open. The modal loop must
                // still end, so the driver falls back to Cancel, while the caller gets wxID_NONE
                // and can tell the refusal from a real Cancel.
                return ended == wxID_NONE ? wxID_CANCEL : ended;
            });
        EXPECT_TRUE(RunViewCommand(EditCommand::LayoutProperties, view, nullptr));
        return ended;
    }

    // The id is looked up inside the given page, and the cast is unchecked: the control must exist
    // there and be a text control.
    static wxTextCtrl& Edit(platform::PropertySheet& sheet, Page page, int id)
    {
        return *static_cast<wxTextCtrl*>(sheet.Page(page)->FindWindow(id));
    }
    static wxCheckBox& Box(platform::PropertySheet& sheet, Page page, int id)
    {
        return *static_cast<wxCheckBox*>(sheet.Page(page)->FindWindow(id));
    }
    // Sends the button event straight to the control, so its handler has finished by the time this
    // returns.
    static void Click(platform::PropertySheet& sheet, Page page, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(sheet.Page(page)->FindWindow(id));
        sheet.Page(page)->FindWindow(id)->ProcessWindowEvent(event);
    }

    // A record whose every word differs from the defaults of a new one.
    static TrackLayingSettings Unusual()
    {
        // With no word at its default, a word that the sheet wrongly reset would show up in a
        // comparison with this record.
        TrackLayingSettings record;
        record.snapToNodes = 0;
        record.snapStraight = 0;
        record.snapToSpacing = 0;
        record.layParallel = 0;
        record.doubleLineSpacing = 3.5f;
        record.ohleHeight = 5.25f;
        record.ohle = 1;
        record.postSpacing = 45.5f;
        record.cutWidth = 2.5f;
        record.speedLimit = 60.0f;
        record.automaticCutting = 0;
        record.rockCutting = 1;
        record.formation = 2;
        record.autoHand = 0;
        record.smoke = 1;
        record.dark = 30;
        record.lit = 40;
        record.unused = 7;
        record.layAtTerrainLevel = 1;
        return record;
    }
};

TEST_F(LayoutPropertiesSheetTest, TheCuttingWidthIsTwiceTheHalfWidthAndOkChangesOnlyTheWordsShown)
{
    const TrackLayingSettings before = Unusual();
    document.SetTrackLayingDefaults(before);
    std::string shown;
    int refused = wxID_NONE;
    const int ended = Run(
        [&](platform::PropertySheet& sheet)
        {
            wxTextCtrl& width = Edit(sheet, TrackLayingPage, dTrackPrefs::IdCuttingWidth);
            // The record holds a half width of 2.5, which the sheet shows doubled as 5.
            shown = width.GetValue().ToStdString();
            width.SetValue("0.1");
            // This press is expected to fail and to raise the single message counted below. The 7
            // typed next is what Run() then confirms with its own OK.
            refused = platform::PressButton(sheet, wxID_OK);
            width.SetValue("7");
        },
        wxID_OK);

    EXPECT_EQ(shown, "5");
    EXPECT_EQ(refused, wxID_NONE) << "below 0.25 the sheet stays open";
    EXPECT_EQ(host.Messages().size(), 1u);
    ASSERT_EQ(ended, wxID_OK);
    TrackLayingSettings expected = before;
    // The 7 typed as a full width is halved again on the way into the record.
    expected.cutWidth = 3.5f;
    const TrackLayingSettings& after = document.GetTrackLayingDefaults();
    EXPECT_FLOAT_EQ(after.cutWidth, 3.5f);
    // Compares the whole record byte by byte, so it also covers words the test never touches, such
    // as unused, which must still be 7.
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof expected), 0);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(LayoutPropertiesSheetTest, ADoubleLineSpacingNoToolCanStepAlongIsRefused)
{
    document.SetTrackLayingDefaults(Unusual());
    std::vector<int> pressed;
    Run(
        [&](platform::PropertySheet& sheet)
        {
            wxTextCtrl& spacing = Edit(sheet, TrackLayingPage, dTrackPrefs::IdSpacing);
            // One value is tiny but above zero and the other is large, so both ends of the
            // accepted range are tried before the valid 4.
            for (const char* typed : {"0.000001", "150"})
            {
                spacing.SetValue(typed);
                pressed.push_back(platform::PressButton(sheet, wxID_OK));
            }
            spacing.SetValue("4");
        },
        wxID_OK);
    EXPECT_EQ(pressed, (std::vector<int>{wxID_NONE, wxID_NONE})) << "the sheet stays open";
    EXPECT_FLOAT_EQ(document.GetTrackLayingDefaults().doubleLineSpacing, 4.0f);
}

TEST_F(LayoutPropertiesSheetTest, MetresKeptAsFloatsShowTheirShortestDecimalAndOkKeepsThem)
{
    TrackLayingSettings before = Unusual();
    // Neither value is exact in binary: as a double, 3.2f is about 3.20000005 and 4.7f about
    // 4.69999981. The sheet must show the short forms and not those digits.
    before.doubleLineSpacing = 3.2f;
    before.ohleHeight = 4.7f;
    document.SetTrackLayingDefaults(before);
    std::string spacing;
    std::string height;
    Run(
        [&](platform::PropertySheet& sheet)
        {
            spacing = Edit(sheet, TrackLayingPage, dTrackPrefs::IdSpacing).GetValue().ToStdString();
            height = Edit(sheet, TrackLayingPage, dTrackPrefs::IdOhleHeight).GetValue().ToStdString();
        },
        wxID_OK);
    EXPECT_EQ(spacing, "3.2");
    EXPECT_EQ(height, "4.7");
    const TrackLayingSettings& after = document.GetTrackLayingDefaults();
    // Compared exactly, without the tolerance of EXPECT_FLOAT_EQ, because confirming an untouched
    // sheet must not shift the value by even one bit.
    EXPECT_EQ(after.doubleLineSpacing, 3.2f) << "read back as the same float";
    EXPECT_EQ(after.ohleHeight, 4.7f);
}

TEST_F(LayoutPropertiesSheetTest, OkWritesEveryPageAndRangesDropTheirFraction)
{
    // Queued before the sheet opens, so the answer is waiting when the browse button asks for a
    // file.
    host.QueueOpenFile("/anywhere/else/Dusk.jpg");
    Run(
        [&](platform::PropertySheet& sheet)
        {
            Box(sheet, GeneralPage, dPropertyGen::IdMetric).SetValue(true);
            Edit(sheet, GeneralPage, dPropertyGen::IdSunrise).SetValue("6");
            Edit(sheet, GeneralPage, dPropertyGen::IdSunset).SetValue("21");
            Edit(sheet, GeneralPage, dPropertyGen::IdTimetableWindow).SetValue("9");
            Click(sheet, GeneralPage, dPropertyGen::IdBrowseSky);
            Box(sheet, SceneryPage, dProperyScenery::IdSeaPlane).SetValue(true);
            Box(sheet, SceneryPage, dProperyScenery::IdGroundPlane).SetValue(false);
            Edit(sheet, SceneryPage, dProperyScenery::IdSeaLevel).SetValue("-3");
            Edit(sheet, SceneryPage, dProperyScenery::IdRockTexture).SetValue("Granite.bmp");
            // The fraction is cut off and not rounded: 150.7 ends as 150, where rounding would
            // give 151.
            Edit(sheet, DisplayPage, dPropertyDispRange::IdTrack).SetValue("150.7");
            Box(sheet, DisplayPage, dPropertyDispRange::Id3DTrack).SetValue(true);
            Box(sheet, TrackLayingPage, dTrackPrefs::IdAwsRamps).SetValue(true);
            Edit(sheet, TrackLayingPage, dTrackPrefs::IdAwsDistance).SetValue("180");
        },
        wxID_OK);

    ASSERT_EQ(host.Pickers().size(), 1u);
    EXPECT_EQ(host.Pickers()[0].request.title, "Choose sky texture");
    EXPECT_EQ(document.GetSkyTextureName(), "Dusk.jpg") << "the file's name alone";
    EXPECT_EQ(document.IsMetric(), 1);
    // Zero differs from both expected hours, so the checks cannot pass on values left unfilled.
    int sunrise = 0;
    int sunset = 0;
    document.GetDaylightHours(sunrise, sunset);
    EXPECT_EQ(sunrise, 6);
    EXPECT_EQ(sunset, 21);
    EXPECT_EQ(document.GetTimetableWindow(), 9);
    EXPECT_EQ(document.GetSeaPlane(), 1);
    EXPECT_EQ(document.GetShowGroundPlane(), 0);
    EXPECT_EQ(document.GetSeaPlaneLevel(), -3);
    EXPECT_EQ(document.GetRockTextureName(), "Granite.bmp");
    EXPECT_EQ(document.Is3DTrack(), 1);
    EXPECT_EQ(document.GetAwsRampsByDefault(), 1);
    EXPECT_FLOAT_EQ(document.GetAwsRampDistance(), 180.0f);
    EXPECT_EQ(DisplayRangesInForce.metres[DisplayRanges::Track], 150);
}

TEST_F(LayoutPropertiesSheetTest, CancelKeepsTheLayoutAsItWas)
{
    document.SetSkyTextureName("Clouds.jpg");
    host.QueueOpenFile("/sky/Storm.jpg");
    const auto ranges = DisplayRangesInForce.metres;
    Run(
        [&](platform::PropertySheet& sheet)
        {
            Click(sheet, GeneralPage, dPropertyGen::IdBrowseSky);
            // The sheet has taken the new name at this point, which proves that Cancel has a real
            // change to discard.
            EXPECT_EQ(Edit(sheet, GeneralPage, dPropertyGen::IdSkyTexture).GetValue(), "Storm.jpg");
            Edit(sheet, DisplayPage, dPropertyDispRange::IdTrack).SetValue("10");
        },
        wxID_CANCEL);

    EXPECT_EQ(document.GetSkyTextureName(), "Clouds.jpg");
    EXPECT_EQ(DisplayRangesInForce.metres, ranges);
}

} // namespace
