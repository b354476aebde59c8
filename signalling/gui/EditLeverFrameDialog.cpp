/*
 * Shows a lever frame's locking table, diagram and block post option, and writes edits back to the
 * frame. Fill loads the controls from the frame, and Apply sends the whole table back in one call,
 * with the row index serving as the lever index. Two actions do not wait for Apply: clearing a
 * lever, and accepting the block dialog, change the frame at once. The frame is held by reference
 * and must outlive the dialog.
 */
#include "signalling/gui/EditLeverFrameDialog.h"

#include "app/TrackDoc.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "signalling/gui/DefineBlocksDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

// The lever list's columns, by their place in a row.
namespace LeverColumn
{
// Grid column indexes, also used to index the headings and widths, so their order must match.
// Columns stays last as the count, 5.
enum
{
    Number,
    Name,
    Flags,
    NormalToReverse,
    ReverseToNormal,
    Columns
};
} // namespace LeverColumn

} // namespace

dEditLeverFrame::dEditLeverFrame(wxWindow* parent, cLeverFrame& frame, LayoutView* view)
    : ExchangeDialog(parent, wxID_ANY, "Edit Lever Frame", wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      frame_(frame), view_(view)
{
    diagram_ = new wxComboBox(this, IdDiagram, wxEmptyString, wxDefaultPosition, wxSize(200, -1), 0, nullptr,
                              wxCB_READONLY);
    notBlockPost_ = new wxCheckBox(this, IdNotBlockPost, "Not block post");
    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(620, 360));
    grid_->CreateGrid(0, LeverColumn::Columns);
    grid_->HideRowLabels();
    const char* headings[LeverColumn::Columns] = {"No", "Name", "Flags", "Norm>Rev", "Rev>Norm"};
    const int widths[LeverColumn::Columns] = {25, 80, 30, 225, 225};
    for (int column = 0; column < LeverColumn::Columns; ++column)
    {
        grid_->SetColLabelValue(column, headings[column]);
        // The flags column gets 20 more than its listed width, 50 in place of 30. The others keep
        // theirs.
        grid_->SetColSize(column, widths[column] + (column == LeverColumn::Flags ? 20 : 0));
    }
    grid_->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &dEditLeverFrame::OnRightClick, this);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Diagram: "), 0, wxALIGN_CENTRE_VERTICAL);
    top->Add(diagram_, 0, wxRIGHT, 12);
    top->Add(notBlockPost_, 0, wxALIGN_CENTRE_VERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* editBlocks = new wxButton(this, IdEditBlocks, "Edit Blocks");
    auto* apply = new wxButton(this, wxID_APPLY, "Apply");
    auto* close = new wxButton(this, wxID_CLOSE, "Close");
    buttons->Add(editBlocks, 0, wxRIGHT, 24);
    buttons->AddStretchSpacer();
    buttons->Add(apply, 0, wxRIGHT, 4);
    buttons->Add(close);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(top, 0, wxALL, 5);
    layout->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);
    // Makes the Escape key act as the Close button, as there is no Cancel button for it to find.
    SetEscapeId(wxID_CLOSE);

    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(wxID_CLOSE); });
    // The rows are read while the block dialog is still in scope, since they live in its grid. Any
    // result but OK drops them.
    editBlocks->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        dDefineBlocks blocks(this, frame_, view_);
        if (platform::RunModal(blocks) == wxID_OK)
            frame_.ApplyBlockTable(blocks.ReadRows());
    });
    // Comes last because it needs the diagram list, the option box and the grid's columns to
    // exist.
    Fill();
}

// Empties the list and the grid before filling them, so it can be called again without doubling
// entries. Edits not yet applied are lost.
void dEditLeverFrame::Fill()
{
    diagram_->Clear();
    if (grid_->GetNumberRows() > 0)
        grid_->DeleteRows(0, grid_->GetNumberRows());
    // Without a document the diagram list stays empty, while the levers are still shown.
    if (cTrackDoc* document = frame_.GetDocument())
    {
        for (cPanel* panel = document->GetFirstPanel(); panel != nullptr; panel = panel->GetNext())
            diagram_->Append(platform::ToWx(panel->GetName()));
    }
    const std::string panelName = frame_.GetPanelName();
    // The frame's panel name need only be the start of an entry, whatever the case: "north"
    // selects "North Box". The first match wins. An empty name is kept out because it would match
    // the first entry, so nothing is selected then.
    for (unsigned int item = 0; item < diagram_->GetCount() && !panelName.empty(); ++item)
    {
        if (diagram_->GetString(item).Lower().StartsWith(platform::ToWx(panelName).Lower()))
        {
            diagram_->SetSelection(static_cast<int>(item));
            break;
        }
    }
    notBlockPost_->SetValue(frame_.IsNotBlockPost());
    // One copy of the table serves the whole loop, and row n shows its entry n.
    const std::vector<cLeverFrame::LeverTexts> table = frame_.GetLockingTable();
    grid_->AppendRows(static_cast<int>(table.size()));
    for (int row = 0; row < static_cast<int>(table.size()); ++row)
    {
        grid_->SetCellValue(row, LeverColumn::Number, wxString::Format("%d", row + 1));
        grid_->SetReadOnly(row, LeverColumn::Number);
        grid_->SetCellValue(row, LeverColumn::Name, platform::ToWx(table[row].name));
        grid_->SetCellValue(row, LeverColumn::Flags, platform::ToWx(table[row].flags));
        grid_->SetCellValue(row, LeverColumn::NormalToReverse, platform::ToWx(table[row].normalToReverse));
        grid_->SetCellValue(row, LeverColumn::ReverseToNormal, platform::ToWx(table[row].reverseToNormal));
    }
}

// Sends rows left blank as well, since dropping one would shift the later rows onto the wrong
// levers. With no diagram selected, the name passed is empty.
void dEditLeverFrame::Apply()
{
    // Commits a cell still being edited, which would otherwise be missing from the rows.
    grid_->SaveEditControlValue();
    std::vector<cLeverFrame::LeverTexts> rows(static_cast<std::size_t>(grid_->GetNumberRows()));
    // Each row is filled by position, so the order must be that of the fields in LeverTexts: name,
    // flags, then the two locking texts. The number column is not sent.
    for (int row = 0; row < grid_->GetNumberRows(); ++row)
        rows[row] = {platform::FromWx(grid_->GetCellValue(row, LeverColumn::Name)),
                     platform::FromWx(grid_->GetCellValue(row, LeverColumn::Flags)),
                     platform::FromWx(grid_->GetCellValue(row, LeverColumn::NormalToReverse)),
                     platform::FromWx(grid_->GetCellValue(row, LeverColumn::ReverseToNormal))};
    frame_.ApplyLockingEdits(platform::FromWx(diagram_->GetStringSelection()), notBlockPost_->GetValue(), rows);
}

// Clears the lever in the frame, then blanks just this row. Calling Fill instead would throw away
// edits in other rows that have not been applied.
void dEditLeverFrame::ClearRow(int row)
{
    frame_.ClearLever(row);
    for (int column = 0; column < LeverColumn::Columns; ++column)
        grid_->SetCellValue(row, column, wxEmptyString);
}

void dEditLeverFrame::OnRightClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    wxMenu menu;
    const int clearId = wxWindow::NewControlId();
    menu.Append(clearId, "Clear assignment");
    // The row is captured by value because the event belongs to the click. The menu can be a
    // local, as PopupMenu returns only after it has closed.
    menu.Bind(wxEVT_MENU, [this, row](wxCommandEvent&) { ClearRow(row); }, clearId);
    grid_->GetGridWindow()->PopupMenu(&menu, event.GetPosition());
}
