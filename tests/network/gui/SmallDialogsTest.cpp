/*
 * Tests the small dialogs for label text, statistics, shifting and rotating by running them
 * modally with a scripted driver. Each callback reads or fills controls by id and returns the id
 * that closes the dialog; the test then looks at the dialog's fields, the document or the last
 * message the host received. A driver works for its own scope, so tests that open several dialogs
 * put each one in a separate block or lambda. Shift and rotate are called through their commands,
 * so the choice of area and the closing message are covered too.
 */
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "network/gui/EditTextDialog.h"
#include "network/gui/NetworkCommands.h"
#include "network/gui/RotateLayoutDialog.h"
#include "network/gui/ShiftDialog.h"
#include "network/gui/StatsDialog.h"
#include "signalling/Signal.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <cmath>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace
{

// The id must belong to a text control of this dialog: a missing id gives null and the cast is not
// checked.
wxTextCtrl& TextField(wxDialog& dialog, int id)
{
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

wxCheckBox& Check(wxDialog& dialog, int id)
{
    return *static_cast<wxCheckBox*>(dialog.FindWindow(id));
}

// In wxWidgets SetValue changes a check box without sending an event, so the dialog's handler
// would not run. The state is flipped first and the event sent afterwards, because a handler may
// read either the box or the event's value. The event goes straight to the handler, so this works
// on a disabled box too.
void Click(wxDialog& dialog, int id)
{
    Check(dialog, id).SetValue(!Check(dialog, id).GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(&Check(dialog, id));
    event.SetInt(Check(dialog, id).GetValue());
    Check(dialog, id).GetEventHandler()->ProcessEvent(event);
}

class SmallDialogsTest : public ::testing::Test
{
protected:
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

TEST_F(SmallDialogsTest, EditTextSizesExcludeEachOtherAndAreOfferedOnlyWhenAsked)
{
    // Small is ticked and then Large, and the second tick has to clear the first. The result is
    // the same whether or not the sizes are offered; only the enabled state of the boxes differs.
    for (bool offered : {false, true})
    {
        dEditText dialog(nullptr);
        dialog.sizeChoiceEnabled = offered;
        bool enabled = false;
        const platform::ScopedModalDriver driver(
            [&](wxDialog& running)
            {
                enabled = Check(running, dEditText::IdSmall).IsEnabled() &&
                          Check(running, dEditText::IdLarge).IsEnabled();
                Click(running, dEditText::IdSmall);
                Click(running, dEditText::IdLarge);
                return platform::PressButton(running, wxID_OK);
            });
        ASSERT_EQ(platform::RunModal(dialog), wxID_OK);
        EXPECT_EQ(enabled, offered);
        EXPECT_FALSE(dialog.small);
        EXPECT_TRUE(dialog.large);
    }
}

TEST_F(SmallDialogsTest, EditLabelSetsTextAndAnEmptyTextRemovesTheLabel)
{
    // The test asks which window has the keyboard focus, and other windows on a shared display
    // could take it.
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    cCell* cell = document_->GetCell(1000.0f, 1000.0f, true);
    cell->SetLabel("Old");
    std::string shown;
    bool typedAtOnce = false;
    {
        // The block ends this driver before the second one is installed for the next dialog.
        const platform::ScopedModalDriver driver(
            [&](wxDialog& running)
            {
                shown = TextField(running, dEditText::IdText).GetValue().utf8_string();
                const wxWindow* text = &TextField(running, dEditText::IdText);
                // Focus arrives through events after the dialog is shown, so it is waited for
                // rather than read once.
                typedAtOnce = platform::WaitFor([text] { return wxWindow::FindFocus() == text; });
                TextField(running, dEditText::IdText).SetValue("New");
                return platform::PressButton(running, wxID_OK);
            });
        cell->EditLabel(nullptr);
    }
    EXPECT_EQ(shown, "Old");
    EXPECT_TRUE(typedAtOnce) << "the text has the keys, not the buttons or the view behind";
    EXPECT_EQ(cell->GetLabel(), "New");
    {
        // An empty text accepted with OK removes the label altogether, so HasLabel is checked
        // instead of comparing with an empty string.
        const platform::ScopedModalDriver driver(
            [](wxDialog& running)
            {
                TextField(running, dEditText::IdText).SetValue("");
                return platform::PressButton(running, wxID_OK);
            });
        cell->EditLabel(nullptr);
    }
    EXPECT_FALSE(cell->HasLabel());
}

TEST_F(SmallDialogsTest, StatisticsCountTheLayout)
{
    // Node, signal and train stand at one position and the label at another, which gives two cells
    // in use.
    auto* node = new cNode(document_.get(), 1005.0f, 2005.0f);
    document_->GetCell(1005.0f, 2005.0f, true)->AddNode(node);
    document_->GetCell(1105.0f, 2205.0f, true)->SetLabel("Far");
    // The pointer is not handed to anything here; the signal count of 1 below relies on the
    // constructor entering the signal in the document.
    new cSignal(document_.get(), 1005.0f, 2005.0f);
    document_->AddTrain(std::make_unique<CTrain>(document_.get(), "Loco", 1005.0f, 2005.0f, 20.0f));

    dStats dialog(nullptr);
    dialog.Fill(*document_);
    std::vector<std::string> shown;
    const platform::ScopedModalDriver driver(
        [&shown](wxDialog& running)
        {
            for (int id : {dStats::IdMinX, dStats::IdMaxX, dStats::IdMinY, dStats::IdMaxY, dStats::IdCells,
                           dStats::IdTrains, dStats::IdVehicles, dStats::IdSignals})
                shown.push_back(TextField(running, id).GetValue().utf8_string());
            return platform::PressButton(running, wxID_CANCEL);
        });
    platform::RunModal(dialog);
    // The first four values are a tenth of the coordinates, rounded down: x 1005 and 1105 give 100
    // and 110, y 2005 and 2205 give 200 and 220. Then come two cells, one train, its single
    // vehicle and one signal.
    EXPECT_EQ(shown, (std::vector<std::string>{"100", "110", "200", "220", "2", "1", "1", "1"}));
}

TEST_F(SmallDialogsTest, ShiftLayoutDialogMovesTheLayoutAndSaysSo)
{
    auto* node = new cNode(document_.get(), 1000.0f, 1000.0f);
    document_->GetCell(1000.0f, 1000.0f, true)->AddNode(node);
    // The untouched values are scale 1 and offset 0, which leave a layout where it is.
    std::vector<std::string> defaults;
    bool areaOffered = true;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& running)
        {
            for (int id : {dShift::IdScaleX, dShift::IdOffsetX})
                defaults.push_back(TextField(running, id).GetValue().utf8_string());
            areaOffered = Check(running, dShift::IdAreaOnly).IsEnabled();
            TextField(running, dShift::IdOffsetX).SetValue("100");
            TextField(running, dShift::IdScaleY).SetValue("2");
            return platform::PressButton(running, wxID_OK);
        });
    // With no view there is no selected area, so its box must be disabled. Each axis has one value
    // changed: x becomes 1000 * 1 + 100 = 1100 and y becomes 1000 * 2 + 0 = 2000.
    ShiftLayout(nullptr, *document_, nullptr);
    EXPECT_EQ(defaults, (std::vector<std::string>{"1", "0"}));
    EXPECT_FALSE(areaOffered);
    EXPECT_FLOAT_EQ(node->GetX(), 1100.0f);
    EXPECT_FLOAT_EQ(node->GetY(), 2000.0f);
    EXPECT_EQ(host_.LastMessage().text,
              "Layout has been shifted.  You should now save, close and re-open the layout");
}

TEST_F(SmallDialogsTest, RotateLayoutTurnsByDegrees)
{
    auto* node = new cNode(document_.get(), 1100.0f, 1000.0f);
    document_->GetCell(1100.0f, 1000.0f, true)->AddNode(node);
    const platform::ScopedModalDriver driver(
        [](wxDialog& running)
        {
            // Without a selected area there is nothing for "Selected Area Only".
            EXPECT_FALSE(running.FindWindow(dRotateLayout::IdAreaOnly)->IsEnabled());
            TextField(running, dRotateLayout::IdCentreX).SetValue("1000");
            TextField(running, dRotateLayout::IdCentreY).SetValue("1000");
            TextField(running, dRotateLayout::IdRotation).SetValue("90");
            return platform::PressButton(running, wxID_OK);
        });
    RotateLayout(nullptr, *document_, nullptr);
    // Layouts are turned by 3.1418 / 180 to the degree, a little past a
    // quarter turn here.
    const double angle = 90.0 * 3.1418 / 180.0;
    // The angle is about 0.0001 radians past a quarter turn, which moves x to about 999.99 at a
    // radius of 100. The tolerance of 0.001 is tight enough to tell that from an exact quarter
    // turn. A positive angle takes a node on the right of the centre to a lower y, here 900.
    EXPECT_NEAR(node->GetX(), 1000.0 + 100.0 * std::cos(angle), 1e-3);
    EXPECT_NEAR(node->GetY(), 1000.0 - 100.0 * std::sin(angle), 1e-3);
    EXPECT_EQ(host_.LastMessage().text,
              "Layout has been rotated.  You should now save, close and re-open the layout");
}

// "Selected Area Only" keeps to the rectangle the Select Area tool holds, and
// to nothing else: not to the corners another tool leaves behind, nor to a
// rectangle the restarted tool has not begun.
TEST_F(SmallDialogsTest, SelectedAreaOnlyMovesOnlyWhatTheSelectAreaToolHolds)
{
    auto* inside = new cNode(document_.get(), 1100.0f, 1000.0f);
    document_->GetCell(1100.0f, 1000.0f, true)->AddNode(inside);
    auto* outside = new cNode(document_.get(), 1300.0f, 1000.0f);
    document_->GetCell(1300.0f, 1000.0f, true)->AddNode(outside);
    RecordingView view;
    // The area box is ticked from code, which works even while it is disabled, so the command
    // itself has to refuse when no area is held.
    const auto rotateInArea = [this, &view]
    {
        const platform::ScopedModalDriver driver(
            [](wxDialog& running)
            {
                TextField(running, dRotateLayout::IdCentreX).SetValue("1000");
                TextField(running, dRotateLayout::IdCentreY).SetValue("1000");
                TextField(running, dRotateLayout::IdRotation).SetValue("90");
                Check(running, dRotateLayout::IdAreaOnly).SetValue(true);
                return platform::PressButton(running, wxID_OK);
            });
        RotateLayout(nullptr, *document_, &view);
    };
    const auto shiftOffersTheArea = [this, &view]
    {
        bool offered = false;
        const platform::ScopedModalDriver driver(
            [&offered](wxDialog& running)
            {
                offered = Check(running, dShift::IdAreaOnly).IsEnabled();
                return platform::PressButton(running, wxID_CANCEL);
            });
        ShiftLayout(nullptr, *document_, &view);
        return offered;
    };
    // The rectangle holds the inside node only, drawn from its top right.
    view.SetSelectionCorners({1200.0f, 1050.0f, 1050.0f, 950.0f});

    // The corners span x 1050 to 1200 and y 950 to 1050 and stay set throughout, but neither of
    // these tools holds an area. The box is disabled, and a rotation forced to the area reports it
    // as empty and moves nothing.
    for (const int tool : {0, 1})
    {
        SCOPED_TRACE(tool);
        view.SetToolMode(tool);
        EXPECT_FALSE(shiftOffersTheArea());
        rotateInArea();
        EXPECT_EQ(host_.LastMessage().text, "Area specified is empty");
        EXPECT_FLOAT_EQ(inside->GetX(), 1100.0f);
        EXPECT_FLOAT_EQ(outside->GetX(), 1300.0f);
    }

    // Only the tool changes here. The same corners now count as the area, so the node at x 1100
    // turns and the one at 1300 stays.
    view.SetToolMode(LayoutView::SelectAreaToolMode);
    EXPECT_TRUE(shiftOffersTheArea());
    rotateInArea();
    EXPECT_NEAR(inside->GetY(), 1000.0 - 100.0 * std::sin(90.0 * 3.1418 / 180.0), 1e-3);
    EXPECT_FLOAT_EQ(outside->GetX(), 1300.0f);
}

} // namespace
