/*
 * Runs the scenery tool commands through their command table and checks the windows they open and
 * the values they leave in the view. Run looks up a command by id and calls it on the view with no
 * parent window. The spray gun and the elevation prompt are modal, so a scoped driver must be set
 * before they open. The fence window is modeless: it stays with the view after the command
 * returns, is read directly, and has to be destroyed by the fixture.
 */
#include "ui/gui/SceneryToolCommands.h"

#include "app/TrackDoc.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "terrain/gui/ElevationDialog.h"
#include "terrain/gui/FenceToolDialog.h"
#include "terrain/gui/SprayGunDialog.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

namespace
{

// The id must name a text field in this window; neither the lookup nor the cast is checked.
wxTextCtrl& Edit(wxWindow& window, int id)
{
    return *static_cast<wxTextCtrl*>(window.FindWindow(id));
}

wxCheckBox& SprayGunBox(wxWindow& window, int id)
{
    return *static_cast<wxCheckBox*>(window.FindWindow(id));
}

class SceneryToolCommandsTest : public ::testing::Test
{
protected:
    ~SceneryToolCommandsTest() override
    {
        // Closing the fence window only hides it, so it is destroyed here, while the view still
        // exists. The cast gives null when a test never opened it.
        if (auto* fences = dynamic_cast<dFenceTool*>(view.GetFenceToolWindow()))
            fences->Destroy();
        platform::PumpEvents();
    }

    // A failed assertion leaves only this function, so the test that called it still runs its own
    // checks.
    static void Run(int id, CTrackView& view)
    {
        const ViewCommandEntry* entry = FindViewCommandEntry(id);
        ASSERT_NE(entry, nullptr) << id;
        entry->run(view, nullptr);
    }

    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory;
    CTrackView view{document.get(), &factory};
};

TEST_F(SceneryToolCommandsTest, TheSprayGunShowsItsValuesKeepsThemAndRefusesOnesOutOfRange)
{
    std::string shown;
    bool conifersOffered = true;
    bool refusedStaysOpen = false;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            // Collected in the order minimum height, maximum height, density, randomness and strip
            // width, each followed by a space; hence the space that ends the expected text.
            for (int id : {dSprayGun::IdMinimumHeight, dSprayGun::IdMaximumHeight, dSprayGun::IdDensity,
                           dSprayGun::IdRandomness, dSprayGun::IdStripWidth})
                shown += Edit(dialog, id).GetValue().ToStdString() + " ";
            conifersOffered = SprayGunBox(dialog, dSprayGun::KindIds[1]).IsEnabled();
            Edit(dialog, dSprayGun::IdMinimumHeight).SetValue("100");
            // wxID_NONE means the dialog did not close. It is then corrected to 5 and accepted by
            // the second OK, which is why exactly one message is counted at the end.
            refusedStaysOpen = platform::PressButton(dialog, wxID_OK) == wxID_NONE;
            Edit(dialog, dSprayGun::IdMinimumHeight).SetValue("5");
            Edit(dialog, dSprayGun::IdDensity).SetValue("0.5");
            SprayGunBox(dialog, dSprayGun::KindIds[4]).SetValue(true);
            SprayGunBox(dialog, dSprayGun::IdRegularGrid).SetValue(true);
            return platform::PressButton(dialog, wxID_OK);
        });
    Run(SceneryToolCommand::SprayGun, view);

    EXPECT_EQ(shown, "2 20 0.1 1 0 ");
    EXPECT_FALSE(conifersOffered);
    EXPECT_TRUE(refusedStaysOpen) << "a minimum height of 100 is out of range";
    EXPECT_EQ(view.GetToolMode(), CTrackView::SprayTool);
    const TreeBrush& brush = view.GetSpraySettings();
    EXPECT_EQ(brush.kinds[4], 1);
    EXPECT_EQ(brush.minSize, 5.0f);
    EXPECT_EQ(brush.density, 0.5f);
    EXPECT_EQ(brush.grid, 1);

    // Shown again, it holds what was taken; Cancel changes nothing.
    std::string again;
    // Set while the first driver is still in scope; the newer one answers, as the text it collects
    // shows.
    const platform::ScopedModalDriver cancel(
        [&](wxDialog& dialog)
        {
            again = Edit(dialog, dSprayGun::IdMinimumHeight).GetValue().ToStdString();
            EXPECT_TRUE(SprayGunBox(dialog, dSprayGun::KindIds[4]).GetValue());
            SprayGunBox(dialog, dSprayGun::KindIds[4]).SetValue(false);
            return wxID_CANCEL;
        });
    Run(SceneryToolCommand::SprayGun, view);
    EXPECT_EQ(again, "5");
    EXPECT_EQ(view.SprayGunValues().kinds[4], 1);
    EXPECT_EQ(host.Messages().size(), 1u) << "the range message alone";
}

TEST_F(SceneryToolCommandsTest, CreateFenceMakesItsWindowOnceAndTheWindowGivesTheKindChosen)
{
    Run(SceneryToolCommand::CreateFence, view);
    EXPECT_EQ(view.GetToolMode(), CTrackView::CreateFenceTool);
    auto* window = dynamic_cast<dFenceTool*>(view.GetFenceToolWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Edit(*window, dFenceTool::IdLeftDistance).GetValue(), "3");
    EXPECT_EQ(window->ReadOptions().kind, 0);

    // Setting a radio button in code raises no event, so ReadOptions has to look at the buttons
    // when it is called.
    static_cast<wxRadioButton*>(window->FindWindow(dFenceTool::IdDryStone))->SetValue(true);
    EXPECT_EQ(window->ReadOptions().kind, 3);
    static_cast<wxRadioButton*>(window->FindWindow(dFenceTool::IdRoadBarrier))->SetValue(true);
    EXPECT_EQ(window->ReadOptions().kind, 3) << "\"Road Barrier\" keeps the kind";

    // The event is handed to the spin button itself, as a press on its arrow would be. One step
    // leads to 3.25, so the distance has to keep its fraction.
    wxSpinEvent up(wxEVT_SPIN, dFenceTool::IdRightSpin);
    up.SetPosition(1);
    window->FindWindow(dFenceTool::IdRightSpin)->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(window->ReadOptions().rightDistance, 3.25);
    SprayGunBox(*window, dFenceTool::IdLeftOn).SetValue(true);
    EXPECT_TRUE(window->ReadOptions().left);

    window->Close();
    // Gives a queued deletion its chance to run, so finding the same window afterwards proves it
    // was kept.
    platform::PumpEvents();
    EXPECT_EQ(view.GetFenceToolWindow(), window) << "closing only hides it";
    // The command works as a switch for the tool, so this second run turns it off, yet it brings
    // the hidden window back as well.
    Run(SceneryToolCommand::CreateFence, view);
    EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool);
    EXPECT_EQ(view.GetFenceToolWindow(), window);
    EXPECT_TRUE(window->IsShown());
}

TEST_F(SceneryToolCommandsTest, TheElevationPromptShowsItsHeightAndGivesTheOneEntered)
{
    // Keyboard focus is checked below and needs a display that no other window shares, so
    // elsewhere the test hands itself over to one and returns.
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    std::string title, shown;
    bool typedAtOnce = false;
    long selectedFrom = -1, selectedTo = -1;
    bool enterPressesOk = false;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            wxTextCtrl& field = Edit(dialog, dEelvation::IdElevation);
            title = dialog.GetTitle().ToStdString();
            shown = field.GetValue().ToStdString();
            // Focus arrives through events after the dialog is shown, so it is waited for and not
            // read once.
            typedAtOnce = platform::WaitFor([&field] { return wxWindow::FindFocus() == &field; });
            field.GetSelection(&selectedFrom, &selectedTo);
            const wxWindow* preset = dialog.GetDefaultItem();
            enterPressesOk = preset != nullptr && preset->GetId() == wxID_OK;
            field.SetValue("-7.25");
            return platform::PressButton(dialog, wxID_OK);
        });
    // 4.5 and -7.25 are exact in binary, so the result can be compared without a tolerance.
    EXPECT_EQ(AskElevation(nullptr, 4.5f), -7.25f);
    EXPECT_EQ(title, "Enter elevation (metres)");
    EXPECT_EQ(shown, "4.5");
    EXPECT_EQ(selectedFrom, 0);
    // The selection runs from 0 to 3, the full length of "4.5".
    EXPECT_EQ(selectedTo, 3) << "typing replaces the height shown";
    EXPECT_TRUE(enterPressesOk);

    const platform::ScopedModalDriver cancel([](wxDialog&) { return wxID_CANCEL; });
    // A cancel gives a result that tests false, not the 4.5 passed in, so a caller can tell it
    // from an accepted height.
    EXPECT_FALSE(AskElevation(nullptr, 4.5f));

    EXPECT_TRUE(typedAtOnce) << "the field has the keys";
}

} // namespace
