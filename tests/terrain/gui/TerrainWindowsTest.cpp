/*
 * Opens the terrain tool windows on a temporary document, mostly through the view's command table,
 * and checks how their fields turn into options, light, overlay plans and progress display. The
 * modeless windows are found again through the view or by window name, and running the terrain
 * setting or hedgerow command a second time closes its window. The overlay dialog is modal and is
 * answered by a driver, with file pickers scripted by the host. The regeneration test uses a
 * program-wide progress maker, which it has to remove again. Windows left open are closed by the
 * fixture before the view goes away.
 */
#include "app/OverlayPlan.h"
#include "app/TrackDoc.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "terrain/Terrain.h"
#include "terrain/gui/GenTerrainDialog.h"
#include "terrain/gui/HedgeToolDialog.h"
#include "terrain/gui/LightingDialog.h"
#include "terrain/gui/ShowOverlayDialog.h"
#include "terrain/gui/TerrainSettingDialog.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{

class TerrainWindowsTest : public ::testing::Test
{
protected:
    // Closes what a test left open, also when it stopped early at a failed assertion. The casts
    // give null for windows that are not open.
    ~TerrainWindowsTest() override
    {
        if (auto* open = dynamic_cast<wxWindow*>(view_.GetTerrainSettingWindow()))
            open->Destroy();
        if (auto* open = dynamic_cast<wxWindow*>(view_.GetHedgerowWindow()))
            open->Destroy();
        if (auto* open = dynamic_cast<dLighting*>(wxWindow::FindWindowByName(LightingWindowName)))
            open->Dismiss();
        // wxWidgets deletes a destroyed top-level window later, from the event loop. Pumping here
        // lets that happen while the view and document still exist.
        platform::PumpEvents();
    }

    // The command is looked up in the table and run as a menu would do it. A failed ASSERT leaves
    // only this helper, not the calling test, so callers check the window they expect for
    // themselves.
    void Run(int command)
    {
        const ViewCommandEntry* entry = FindViewCommandEntry(command);
        ASSERT_NE(entry, nullptr);
        entry->run(view_, nullptr);
    }
    // Gives the tick the command's menu entry would show. The command must be in the table, as the
    // entry is used without a check.
    bool Checked(int command)
    {
        return ViewCommandEntryState(*FindViewCommandEntry(command), view_).checked;
    }
    template <typename Control>
    static Control& ControlOf(wxWindow& window, int id)
    {
        auto* control = dynamic_cast<Control*>(window.FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory_;
    // Declared last because it points to the document and the factory; it is therefore destroyed
    // before them.
    CTrackView view_{document_.get(), &factory_};
};

TEST_F(TerrainWindowsTest, TheTerrainSettingCommandOpensAWindowOfEmptyNumbersAndASecondOneClosesIt)
{
    Run(EditCommand::TerrainSettingTrain);
    auto* window = dynamic_cast<dTerrainSetting*>(view_.GetTerrainSettingWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Checked(EditCommand::TerrainSettingTrain));
    for (const int id : {dTerrainSetting::IdLeftSlope, dTerrainSetting::IdLeftLength, dTerrainSetting::IdRightSlope,
                         dTerrainSetting::IdRightLength})
        EXPECT_TRUE(ControlOf<wxTextCtrl>(*window, id).IsEmpty()) << id;

    ControlOf<wxCheckBox>(*window, dTerrainSetting::IdSettingOn).SetValue(true);
    // ChangeValue sets the text without sending a text event, so the value can only arrive through
    // ReadOptions.
    ControlOf<wxTextCtrl>(*window, dTerrainSetting::IdRightLength).ChangeValue("12.5");
    const TerrainSettingOptions options = window->ReadOptions();
    EXPECT_TRUE(options.settingOn);
    // The left slope was left empty, and an empty field reads as zero.
    EXPECT_EQ(options.leftSlope, 0.0);
    EXPECT_EQ(options.rightLength, 12.5);

    Run(EditCommand::TerrainSettingTrain);
    EXPECT_EQ(view_.GetTerrainSettingWindow(), nullptr);
    EXPECT_FALSE(Checked(EditCommand::TerrainSettingTrain));
}

TEST_F(TerrainWindowsTest, TheHedgerowWindowsTicksChooseTheKindItPlants)
{
    Run(EditCommand::HedgerowTool);
    auto* window = dynamic_cast<dHedgeTool*>(view_.GetHedgerowWindow());
    ASSERT_NE(window, nullptr);
    struct Case
    {
        std::vector<int> ticked;
        int kind;
    };
    // With nothing ticked the kind is 18, the same as for Type1 alone, so an empty choice still
    // plants something. The second case ticks two kinds and expects one definite kind for the
    // fixed second argument of 0.
    const Case cases[] = {
        {{}, 18},
        {{dHedgeTool::IdBeech, dHedgeTool::IdConifer1}, 12},
        {{dHedgeTool::IdType1}, 18},
        {{dHedgeTool::IdFerns}, 17},
    };
    const int kinds[] = {dHedgeTool::IdType1,    dHedgeTool::IdDeciduous, dHedgeTool::IdBeech,
                         dHedgeTool::IdChestnut, dHedgeTool::IdPoplar,    dHedgeTool::IdConifer1,
                         dHedgeTool::IdConifer2, dHedgeTool::IdConifer3,  dHedgeTool::IdFerns,
                         dHedgeTool::IdBush,     dHedgeTool::IdGorse};
    for (const Case& c : cases)
    {
        // The window stays open across the cases and keeps its ticks, so every kind is cleared
        // before the case's own are set.
        for (const int id : kinds)
            ControlOf<wxCheckBox>(*window, id).SetValue(false);
        for (const int id : c.ticked)
            ControlOf<wxCheckBox>(*window, id).SetValue(true);
        EXPECT_EQ(HedgerowTreeKind(window->ReadOptions().kinds, 0), c.kind);
    }
    // The starting values, and a field that does not read keeps its value,
    // as does a density beyond a whole number's reach.
    ControlOf<wxTextCtrl>(*window, dHedgeTool::IdWidth).ChangeValue("wide");
    ControlOf<wxTextCtrl>(*window, dHedgeTool::IdDensity).ChangeValue("1e30");
    HedgerowOptions options = window->ReadOptions();
    EXPECT_EQ(options.width, 2.0);
    EXPECT_EQ(options.leftOffset, 3.0);
    EXPECT_EQ(options.density, 100);
    // A number parser may accept "nan" as a value, and it compares false with any limit, so it
    // needs a case apart from the too large 1e30. The density stays at 100 for both.
    ControlOf<wxTextCtrl>(*window, dHedgeTool::IdDensity).ChangeValue("nan");
    EXPECT_EQ(window->ReadOptions().density, 100);
    ControlOf<wxTextCtrl>(*window, dHedgeTool::IdDensity).ChangeValue("40.7");
    // The fraction is dropped, not rounded: 40.7 gives 40.
    EXPECT_EQ(window->ReadOptions().density, 40);

    Run(EditCommand::HedgerowTool);
    EXPECT_EQ(view_.GetHedgerowWindow(), nullptr);
}

TEST_F(TerrainWindowsTest, TheLightingWindowShowsItsValuesAndItsLightOutlivesItsCloseBox)
{
    Run(EditCommand::TestLighting);
    auto* window = dynamic_cast<dLighting*>(wxWindow::FindWindowByName(LightingWindowName));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(view_.GetLightingTest().has_value()) << "the clock lights the view until a slider moves";

    ControlOf<wxSlider>(*window, dLighting::IdHeight).SetValue(50);
    ControlOf<wxSlider>(*window, dLighting::IdSunIntensity).SetValue(30);
    // Setting a wxSlider from code sends no event, so the new positions are applied by hand.
    window->ApplySliders();
    EXPECT_EQ(ControlOf<wxTextCtrl>(*window, dLighting::IdHeightText).GetValue(), wxString::FromUTF8("45°"));
    // The sun slider counts down: position 30 shows 100 - 30 = 70%, and the view gets the same 70
    // as its brightness.
    EXPECT_EQ(ControlOf<wxTextCtrl>(*window, dLighting::IdSunText).GetValue(), "70%");
    ASSERT_TRUE(view_.GetLightingTest().has_value());
    EXPECT_EQ(view_.GetLightingTest()->brightnessPercent, 70.0);

    // Closing the window unticks the command but leaves the test light on the view. Running the
    // command again, further down, takes that light away and starts from the clock once more.
    window->Close();
    EXPECT_FALSE(Checked(EditCommand::TestLighting));
    EXPECT_TRUE(view_.GetLightingTest().has_value());

    Run(EditCommand::TestLighting);
    EXPECT_FALSE(view_.GetLightingTest().has_value());
    EXPECT_TRUE(Checked(EditCommand::TestLighting));
}

TEST_F(TerrainWindowsTest, AddingAnOverlayPlanAsksForItsBitmapAndCancelHidesTheOverlay)
{
    // One plan whose picture is there.
    const TemporaryFolder folder;
    auto plan = std::make_unique<cOverlayPlan>();
    // Two bytes are enough, as the test needs the file to be present and not to hold a readable
    // picture.
    plan->bitmapFile = folder.Write("plan.bmp", "BM").string();
    document_->GetOverlayPlans().push_back(std::move(plan));
    document_->SetCurrentOverlay(0);
    platform::ScriptedHost host;
    // The empty answer stands for a file picker that was cancelled. The new plan is added all the
    // same, which the count of 2 below shows.
    host.QueueOpenFile(std::nullopt);
    // Switched on beforehand, as otherwise the final check could not tell that Cancel hid the
    // overlay.
    view_.SetOverlayShown(true);
    std::size_t plansAfterAdd = 0;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            // As shown, the dialog first fills its fields from the current plan.
            platform::PumpEvents();
            platform::PressButton(dialog, dShowOverlay::IdAdd);
            // Counted while the dialog is still open, so the number does not depend on what Cancel
            // does afterwards.
            plansAfterAdd = document_->GetOverlayPlans().size();
            return platform::PressButton(dialog, wxID_CANCEL);
        });
    Run(EditCommand::OverlayPlan);

    const std::vector<platform::RecordedPicker> pickers = host.Pickers();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0].request.title, "Locate Bitmap");
    EXPECT_EQ(plansAfterAdd, 2u);
    EXPECT_FALSE(view_.IsOverlayShown());
}

TEST_F(TerrainWindowsTest, TheRegenerationWindowShowsPhaseAndItemsAndLeavesWithTheRegeneration)
{
    InstallGenTerrainDialog();
    cTerrain& terrain = *document_->GetTerrain();
    // The remainder and the quotient of i by 2 give the corners of a 50 by 50 square: (1000,
    // 1000), (1050, 1000), (1000, 1050) and (1050, 1050). Four corners make the two triangles
    // expected below.
    for (int i = 0; i < 4; ++i)
        terrain.AddPoint(1000.0f + 50.0f * (i % 2), 1000.0f + 50.0f * (i / 2), 5.0f, cTerrain::UserPoint, "", 0);
    document_->GenerateTerrain(false, 0, 0);
    // The installed maker is shared by the whole program, so it is removed at once; left in place
    // it would open windows in later tests.
    SetTerrainProgressMaker({});
    // Lets a window that was only marked for deletion really go before it is searched for by its
    // title.
    platform::PumpEvents();
    EXPECT_EQ(wxWindow::FindWindowByLabel("Generating Terrain"), nullptr);
    EXPECT_EQ(terrain.GetTriangleCount(), 2u);

    dGenTerrain window(nullptr);
    const std::string text = "Triangulating";
    window.SetPhase(5, &text);
    // A null text moves the bar to 6 but keeps the text of the phase before.
    window.SetPhase(6, nullptr);
    EXPECT_EQ(ControlOf<wxTextCtrl>(window, dGenTerrain::IdPhaseText).GetValue(), "Triangulating");
    EXPECT_EQ(ControlOf<wxGauge>(window, dGenTerrain::IdPhaseBar).GetValue(), 6);
    // A phase of no items still has a bar to draw; positions past its end
    // stay at the end.
    window.SetItemRange(0);
    window.SetItem(3);
    // Compared with the bar's own range and not a number, so the test holds whatever range stands
    // in for zero items.
    EXPECT_EQ(ControlOf<wxGauge>(window, dGenTerrain::IdItemBar).GetValue(),
              ControlOf<wxGauge>(window, dGenTerrain::IdItemBar).GetRange());
}

} // namespace
