/*
 * Edits a lever frame's block sections as rows of text in a grid. The constructor copies the
 * frame's block table into the grid through SetRow, and from then on the grid holds the working
 * state. AddRow and FromMarkers change it in place, and ReadRows turns it back into block rows.
 * The frame is taken as const and is not changed here, so the caller must fetch ReadRows after OK
 * and apply the result while the dialog still exists.
 */
#include "signalling/gui/DefineBlocksDialog.h"

#include "app/LayoutView.h"
#include "platform/core/Strings.h"
#include "platform/gui/WxText.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

namespace
{

// The block list's columns, by their place in a row.
namespace BlockColumn
{
// These index the grid columns and the two arrays in the constructor, so the order here and there
// must agree. Columns stays last to give the count, 7.
enum
{
    Number,
    Sound,
    Position,
    Up,
    Name,
    From,
    To,
    Columns
};
} // namespace BlockColumn

} // namespace

dDefineBlocks::dDefineBlocks(wxWindow* parent, const cLeverFrame& frame, LayoutView* view)
    : ExchangeDialog(parent, wxID_ANY, "Define Block Sections", wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      view_(view)
{
    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(400, 240));
    grid_->CreateGrid(0, BlockColumn::Columns);
    grid_->HideRowLabels();
    // A column added to the enum needs an entry at the same place in both arrays.
    const char* headings[BlockColumn::Columns] = {"No", "Snd", "Pos", "Up", "Name", "From", "To"};
    const int widths[BlockColumn::Columns] = {25, 40, 40, 40, 80, 75, 75};
    for (int column = 0; column < BlockColumn::Columns; ++column)
    {
        grid_->SetColLabelValue(column, headings[column]);
        grid_->SetColSize(column, widths[column]);
    }
    // The column is drawn as tick boxes, but its cells still hold text: "1" for ticked and empty
    // for not. The code that sets or reads them relies on those two values.
    grid_->SetColFormatBool(BlockColumn::Sound);
    for (const cLeverFrame::BlockRow& block : frame.GetBlockTable())
    {
        // The row must exist before SetRow writes to it. After the append its index is the row
        // count less one.
        grid_->AppendRows(1);
        SetRow(grid_->GetNumberRows() - 1, block);
    }

    auto* add = new wxButton(this, IdAdd, "Add");
    auto* markers = new wxButton(this, IdFromMarkers, "From Markers");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(add, 0, wxRIGHT, 4);
    buttons->Add(markers);
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL));
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    // A click on a section's "Snd" cell gives it its instrument or takes it
    // away at once, as a tick box does.
    grid_->Bind(wxEVT_GRID_CELL_LEFT_CLICK,
                [this](wxGridEvent& event)
                {
                    if (event.GetCol() == BlockColumn::Sound)
                        grid_->SetCellValue(event.GetRow(), BlockColumn::Sound,
                                            grid_->GetCellValue(event.GetRow(), BlockColumn::Sound) == "1" ? "" : "1");
                    else
                        event.Skip();
                });
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddRow(); });
    markers->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FromMarkers(); });
}

// The number shown is the row index plus one. It comes from the position in the grid and not from
// the block.
void dDefineBlocks::SetRow(int row, const cLeverFrame::BlockRow& block)
{
    grid_->SetCellValue(row, BlockColumn::Number, wxString::Format("%d", row + 1));
    grid_->SetCellValue(row, BlockColumn::Sound, block.instrument ? "1" : "");
    grid_->SetCellValue(row, BlockColumn::Position, platform::ToWx(block.position));
    grid_->SetCellValue(row, BlockColumn::Up, platform::ToWx(block.up));
    grid_->SetCellValue(row, BlockColumn::Name, platform::ToWx(block.name));
    grid_->SetCellValue(row, BlockColumn::From, platform::ToWx(block.from));
    grid_->SetCellValue(row, BlockColumn::To, platform::ToWx(block.to));
}

void dDefineBlocks::AddRow()
{
    // Numbered by the rows there were, which is all the number is good for.
    const int rows = grid_->GetNumberRows();
    // With three rows present, the new one has index 3 and shows number 4. It starts with its
    // instrument ticked and its other texts empty.
    grid_->AppendRows(1);
    grid_->SetCellValue(rows, BlockColumn::Number, wxString::Format("%d", rows + 1));
    grid_->SetCellValue(rows, BlockColumn::Sound, "1");
}

// Overwrites both ends of the row under the grid cursor. Nothing happens without a view or when
// the cursor is on no row, as in an empty grid, where the cursor row is -1.
void dDefineBlocks::FromMarkers()
{
    const int row = grid_->GetGridCursorRow();
    if (view_ == nullptr || row < 0 || row >= grid_->GetNumberRows())
        return;
    const std::array<float, 2> first = view_->GetMarker(1);
    const std::array<float, 2> second = view_->GetMarker(2);
    // Coordinates are rounded to whole numbers and joined by a comma, so a marker at 12.6 and 40.2
    // becomes "13,40".
    grid_->SetCellValue(row, BlockColumn::From,
                        platform::ToWx(platform::Format("%.0f,%.0f", first[0], first[1])));
    grid_->SetCellValue(row, BlockColumn::To,
                        platform::ToWx(platform::Format("%.0f,%.0f", second[0], second[1])));
}

std::vector<cLeverFrame::BlockRow> dDefineBlocks::ReadRows() const
{
    // Brings text from a cell editor that is still open into the grid, so the last edit is
    // included.
    grid_->SaveEditControlValue();
    std::vector<cLeverFrame::BlockRow> rows;
    for (int row = 0; row < grid_->GetNumberRows(); ++row)
    {
        const auto cell = [&](int column) { return platform::FromWx(grid_->GetCellValue(row, column)); };
        // The values are given by position and must follow the field order of BlockRow. The number
        // column is left out, so a section is identified by its place in the list.
        rows.push_back({cell(BlockColumn::Sound) == "1", cell(BlockColumn::Position), cell(BlockColumn::Up),
                        cell(BlockColumn::Name), cell(BlockColumn::From), cell(BlockColumn::To)});
    }
    return rows;
}
