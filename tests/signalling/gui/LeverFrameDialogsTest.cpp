/*
 * Drives the dialogs that edit a lever frame and compares their grids and controls with the
 * cLeverFrame behind them. The fixture supplies a temporary document, a frame called "Box" with
 * three levers, a recording view for markers and the current node, and a host that scripts message
 * boxes. Most dialogs are constructed and called directly. Connecting a signal runs modally
 * instead, so a driver and an expected answer must be in place before the call.
 */
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/gui/ModalRunner.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"
#include "signalling/gui/ConnectToFrameDialog.h"
#include "signalling/gui/DefineBlocksDialog.h"
#include "signalling/gui/EditLeverFrameDialog.h"
#include "signalling/gui/NewRegisterEntryDialog.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/radiobut.h>

#include <memory>

namespace
{

class LeverFrameDialogsTest : public ::testing::Test
{
protected:
    LeverFrameDialogsTest()
    {
        // The fixture keeps a plain pointer and does not delete the frame itself.
        frame_ = new cLeverFrame(document_.get(), 100.0f, 100.0f);
        frame_->SetName("Box");
        frame_->SetLeverCount(3);
    }

    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cLeverFrame* frame_ = nullptr;
    RecordingView view_;
};

TEST_F(LeverFrameDialogsTest, TheLockingEditorClearsAndAppliesRows)
{
    frame_->GetLever(0)->name = "FPL 1";
    frame_->GetLever(0)->lockingNormalToReverse = "2";
    // This lever has no name, so its locking text must not appear in the grid.
    frame_->GetLever(1)->lockingNormalToReverse = "spare, not shown";
    dEditLeverFrame dialog(nullptr, *frame_, &view_);
    wxGrid& grid = *dialog.GetGrid();
    ASSERT_EQ(grid.GetNumberRows(), 3);
    EXPECT_EQ(grid.GetCellValue(0, 3), "2");
    // Column 0 numbers the levers from 1, so row 1 shows "2".
    EXPECT_EQ(grid.GetCellValue(1, 0), "2");
    EXPECT_EQ(grid.GetCellValue(1, 3), "");

    // Clearing a row changes the lever at once, before Apply is called.
    dialog.ClearRow(0);
    EXPECT_EQ(grid.GetCellValue(0, 0), "");
    EXPECT_EQ(frame_->GetLevers()[0].name, "");
    // Column 1 holds the name and column 4 the locking from reverse to normal, while column 3 used
    // above holds normal to reverse.
    grid.SetCellValue(2, 1, "Up home");
    grid.SetCellValue(2, 4, "1 & 2");
    dialog.Apply();

    EXPECT_EQ(frame_->GetLeverCount(), 3);
    EXPECT_EQ(frame_->GetLevers()[2].name, "Up home");
    EXPECT_EQ(frame_->GetLevers()[2].lockingReverseToNormal, "1 & 2");
}

TEST_F(LeverFrameDialogsTest, ANewRegisterEntryWaitsUntilItsLineIsChosen)
{
    dNewRegisterEntry dialog(nullptr);
    auto* up = wxDynamicCast(dialog.FindWindow(dNewRegisterEntry::IdUp), wxRadioButton);
    auto* down = wxDynamicCast(dialog.FindWindow(dNewRegisterEntry::IdDown), wxRadioButton);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_FALSE(up->GetValue());
    EXPECT_FALSE(down->GetValue());
    // With neither line preselected the transfer fails, and the user is told why.
    EXPECT_FALSE(dialog.TransferDataFromWindow());
    EXPECT_EQ(host_.LastMessage().text, "Please select up or down");

    down->SetValue(true);
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_FALSE(dialog.IsUp());
    up->SetValue(true);
    EXPECT_FALSE(down->GetValue()) << "one line at a time";
    EXPECT_TRUE(dialog.IsUp());
}

TEST_F(LeverFrameDialogsTest, BlockSectionsAreAddedTakenFromTheMarkersAndReadBack)
{
    frame_->SetBlockCount(1);
    frame_->GetBlock(0)->name = "Up";
    frame_->GetBlock(0)->instrument = 1;
    // Marker positions are rounded to whole numbers when read into a row: 1234.4 becomes 1234 and
    // 99.6 becomes 100.
    view_.SetMarker(1, 1234.4f, 99.6f);
    view_.SetMarker(2, 10.0f, 20.0f);
    dDefineBlocks dialog(nullptr, *frame_, &view_);
    dialog.AddRow();
    dialog.AddRow();
    wxGrid& grid = *dialog.GetGrid();
    grid.SetCellValue(1, 0, "1");
    // The cursor decides which row FromMarkers fills, here the last of the three.
    grid.SetGridCursor(2, 4);
    dialog.FromMarkers();
    // One click on a "Snd" cell takes the instrument away; elsewhere a click
    // changes nothing.
    for (int column : {1, 4})
    {
        wxGridEvent click(grid.GetId(), wxEVT_GRID_CELL_LEFT_CLICK, &grid, 1, column);
        grid.HandleWindowEvent(click);
    }

    const std::vector<cLeverFrame::BlockRow> rows = dialog.ReadRows();

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(grid.GetCellValue(2, 0), "3");
    EXPECT_EQ(rows[0].name, "Up");
    EXPECT_FALSE(rows[1].instrument);
    EXPECT_TRUE(rows[2].instrument);
    EXPECT_EQ(rows[2].from, "1234,100");
    EXPECT_EQ(rows[2].to, "10,20");
    // The rows are only a copy until this call, which takes the frame from one block to three.
    frame_->ApplyBlockTable(rows);
    EXPECT_EQ(frame_->GetBlockCount(), 3);
}

TEST_F(LeverFrameDialogsTest, ConnectingBindsTheTickedLeverAndAsksBeforeReplacing)
{
    auto* node = new cNode(document_.get(), 500.0f, 500.0f);
    // The node is entered in the map cell at its own position, creating the link between document
    // and node that the constructor call alone does not show.
    document_->GetCell(500.0f, 500.0f, true)->AddNode(node);
    auto* signal = new cSignal(document_.get(), 500.0f, 500.0f);
    signal->SetControlled(true);
    view_.SetCurrentNode(node);
    EXPECT_TRUE(CanConnectToLeverFrame(*document_, node));
    // A name alone makes the lever count as assigned, although no signal is bound to it. That is
    // what brings up the question expected below.
    frame_->GetLever(1)->name = "FPL";

    int answers = 0;
    const platform::ScopedModalDriver driver(
        [&answers](wxDialog& running)
        {
            // The reference cast throws if some other dialog opens, so the test cannot go on with
            // the wrong one.
            auto& connect = dynamic_cast<dConnectToFrame&>(running);
            // Nothing chosen yet: OK keeps the dialog open.
            if (platform::PressButton(running, wxID_OK) == wxID_NONE)
                ++answers;
            connect.ChooseFrame("Box");
            connect.TickRow(1);
            connect.GetGrid()->SetCellValue(1, 2, "Up home");
            return platform::PressButton(running, wxID_OK);
        });
    // Queued before the call, because the question comes up while ConnectToLeverFrame is still
    // running.
    host_.ExpectMessage("Lever is already assigned: Change assignment?", platform::MessageAnswer::Yes);

    ConnectToLeverFrame(nullptr, *document_, view_);

    EXPECT_EQ(answers, 1);
    EXPECT_EQ(frame_->GetLevers()[1].signal, signal);
    EXPECT_EQ(frame_->GetLevers()[1].name, "Up home");
    EXPECT_TRUE(frame_->IsWorking());
}

} // namespace
