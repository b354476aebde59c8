/*
 * Binds the selected node's signal and points to a lever picked in a modal dialog.
 * ConnectToLeverFrame pauses the simulation, runs dConnectToFrame and, after OK, hands the chosen
 * index and name to the chosen frame. Inside the dialog, ChooseFrame fills the grid from one frame
 * and TickRow keeps at most one row ticked. TransferDataFromWindow then turns the tick into a
 * lever index and name, so those two are meaningful only once it has returned true.
 */
#include "signalling/gui/ConnectToFrameDialog.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

// The frame list's columns, by their place in a row.
namespace FrameColumn
{
// The values double as grid column indexes, so Columns must stay last: with three columns before
// it, it is 3, the count given to CreateGrid.
enum
{
    Tick,
    Number,
    Name,
    Columns
};
} // namespace FrameColumn

} // namespace

dConnectToFrame::dConnectToFrame(wxWindow* parent, cTrackDoc& document, cLeverFrame* active)
    : ExchangeDialog(parent, wxID_ANY, "Connect to lever frame", wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      document_(document), frames_(cLeverFrame::FramesOf(document))
{
    choice_ = new wxChoice(this, IdFrame);
    for (const cLeverFrame* frame : frames_)
        choice_->Append(platform::ToWx(frame->GetName()));
    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(300, 300));
    grid_->CreateGrid(0, FrameColumn::Columns);
    grid_->HideRowLabels();
    grid_->SetColLabelValue(FrameColumn::Tick, "");
    grid_->SetColLabelValue(FrameColumn::Number, "No");
    grid_->SetColLabelValue(FrameColumn::Name, "Name");
    grid_->SetColSize(FrameColumn::Tick, 25);
    grid_->SetColSize(FrameColumn::Number, 50);
    grid_->SetColSize(FrameColumn::Name, 200);
    grid_->SetColFormatBool(FrameColumn::Tick);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Lever Frame:"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    top->Add(choice_, 1);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(top, 0, wxEXPAND | wxALL, 5);
    layout->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseFrame(platform::FromWx(choice_->GetStringSelection())); });
    // A click in the tick column is handled here and not skipped, which keeps the grid from also
    // acting on it. Clicks elsewhere are skipped so that selecting and editing a cell still work.
    grid_->Bind(wxEVT_GRID_CELL_LEFT_CLICK,
                [this](wxGridEvent& event)
                {
                    if (event.GetCol() == FrameColumn::Tick)
                        TickRow(event.GetRow());
                    else
                        event.Skip();
                });
    if (active != nullptr)
    {
        // Setting the selection from code raises no choice event, so ChooseFrame has to be called
        // as well to fill the grid.
        choice_->SetStringSelection(platform::ToWx(active->GetName()));
        ChooseFrame(active->GetName());
    }
}

// The first frame with the name wins if two share it. An unknown name leaves no frame and an empty
// grid, and OK is then refused.
void dConnectToFrame::ChooseFrame(const std::string& name)
{
    frame_ = nullptr;
    for (cLeverFrame* frame : frames_)
    {
        if (frame->GetName() == name)
        {
            frame_ = frame;
            break;
        }
    }
    if (grid_->GetNumberRows() > 0)
        grid_->DeleteRows(0, grid_->GetNumberRows());
    if (frame_ == nullptr)
        return;
    grid_->AppendRows(frame_->GetLeverCount());
    for (int row = 0; row < frame_->GetLeverCount(); ++row)
    {
        grid_->SetCellValue(row, FrameColumn::Number, wxString::Format("%d", row + 1));
        grid_->SetReadOnly(row, FrameColumn::Number);
        // Read-only keeps the cell editor off the tick, so that it changes through TickRow alone
        // and the single tick holds. The name stays editable.
        grid_->SetReadOnly(row, FrameColumn::Tick);
        grid_->SetCellValue(row, FrameColumn::Name, platform::ToWx(frame_->GetLevers()[row].name));
    }
}

void dConnectToFrame::TickRow(int row)
{
    // The old state must be read before the loop, which clears this row too. With row 1 ticked, a
    // click on row 1 leaves nothing ticked, while a click on row 2 moves the tick there.
    const bool tick = grid_->GetCellValue(row, FrameColumn::Tick) != "1";
    for (int other = 0; other < grid_->GetNumberRows(); ++other)
        grid_->SetCellValue(other, FrameColumn::Tick, "");
    grid_->SetCellValue(row, FrameColumn::Tick, tick ? "1" : "");
}

// Returning false keeps the dialog open. That happens when no frame is chosen or when the user
// declines to reassign a lever in use.
bool dConnectToFrame::TransferDataFromWindow()
{
    if (frame_ == nullptr)
        return false;
    // Text still in an open cell editor is not yet in the grid, and a name being typed would be
    // lost without this.
    grid_->SaveEditControlValue();
    // An earlier OK that was declined has left its index here, so it is reset before the rows are
    // searched again.
    leverIndex_ = -1;
    for (int row = 0; row < grid_->GetNumberRows(); ++row)
    {
        if (grid_->GetCellValue(row, FrameColumn::Tick) == "1")
        {
            leverIndex_ = row;
            break;
        }
    }
    // No tick is a valid answer: the dialog closes with -1 and the caller assigns nothing.
    if (leverIndex_ < 0)
        return true;
    if (frame_->GetLevers()[leverIndex_].IsInUse() &&
        platform::ShowMessage("Lever is already assigned: Change assignment?", platform::MessageButtons::YesNo,
                              platform::MessageIcon::Question) != platform::MessageAnswer::Yes)
        return false;
    leverName_ = platform::FromWx(grid_->GetCellValue(leverIndex_, FrameColumn::Name));
    return true;
}

bool CanConnectToLeverFrame(cTrackDoc& document, const cNode* node)
{
    // The null test comes first because the later terms use the node.
    return node != nullptr && !cLeverFrame::FramesOf(document).empty() &&
           (node->IsJunction() || cLeverFrame::WorkableSignalAt(node) != nullptr);
}

void ConnectToLeverFrame(wxWindow* parent, cTrackDoc& document, LayoutView& view)
{
    cNode* node = view.GetCurrentNode();
    if (!CanConnectToLeverFrame(document, node))
        return;
    // Remembered so that a simulation already paused stays paused afterwards. A new way out of the
    // function below this point must also pass the resume at the end.
    const bool wasRunning = !view.IsPaused();
    view.PauseSimulation();
    // Either of the two may be null, but not both, since CanConnectToLeverFrame has required a
    // junction or a workable signal.
    cNode* points = node->IsJunction() ? node : nullptr;
    cSignal* signal = cLeverFrame::WorkableSignalAt(node);
    dConnectToFrame dialog(parent, document, view.GetActiveLeverFrame());
    if (platform::RunModal(dialog) == wxID_OK && dialog.GetFrame() != nullptr && dialog.GetLeverIndex() >= 0)
    {
        dialog.GetFrame()->AssignLever(dialog.GetLeverIndex(), dialog.GetLeverName(), signal, points);
        document.SetModifiedFlag();
    }
    if (wasRunning)
        view.RunSimulation();
}
