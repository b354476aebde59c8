#include "trains/gui/TrainRosterDialog.h"

#include "app/TrackDoc.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"
#include "trains/Train.h"

#include <wx/grid.h>
#include <wx/headerctrl.h>
#include <wx/renderer.h>

#include <algorithm>
#include <unordered_set>

namespace
{

constexpr int NarrowColumnWidth = 35;
constexpr int TypeColumn = 3;
// Room either side of a cell's text.
constexpr int CellTextMargin = 4;
// Room for the eight columns with a type name of the starter stock's length.
const wxSize InitialClientSize(718, 215);
// Room within the margins for the headings, a row and the scroll bars: a
// window manager framing the roster must not leave it too small to show a
// row.
const wxSize LeastClientSize(200, 100);
const wxColour FollowedBackground(200, 200, 0);
const wxColour HeldText(200, 0, 0);

// The width a heading needs in its native header: its text, the button's
// padding either side (the toolkit draws the header as a button, about half
// a line of padding each side) and room for the sort arrow a click on it
// shows.
int HeadingWidth(wxGrid& grid, int column)
{
    wxHeaderCtrl* header = grid.GetGridColHeader();
    if (header == nullptr)
        return 0;
    const int padding = std::max(wxRendererNative::Get().GetHeaderButtonMargin(header), header->GetCharHeight() / 2);
    const int arrow = header->GetCharHeight();
    return header->GetTextExtent(grid.GetColLabelValue(column)).x + 2 * padding + arrow;
}

bool IsOnLayout(cTrackDoc& document, const CTrain* wanted)
{
    for (const auto& head : document.GetTrainList())
    {
        for (const CTrain* vehicle = head.get(); vehicle; vehicle = vehicle->GetNextVehicle())
        {
            if (vehicle == wanted)
                return true;
        }
    }
    return false;
}

} // namespace

dTrainRoster::dTrainRoster(CTrackView& view)
    : wxDialog(dynamic_cast<wxWindow*>(view.GetWindow()), wxID_ANY, "Train Roster", wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      view_(view)
{
    SetMinClientSize(LeastClientSize);
    grid_ = new wxGrid(this, IdGrid, wxPoint(3, 3), InitialClientSize - wxSize(25, 25));
    // Asked of the client area, the size holds as a window manager frames
    // the roster. Asked of the whole window it did not: the toolkit takes
    // the frames of a window of this kind to be as the last one it heard
    // of, none once one such window has closed, and the roster then came
    // up at its smallest, in the corner of the screen.
    SetClientSize(InitialClientSize);
    grid_->CreateGrid(0, RosterRow::Columns);
    grid_->EnableEditing(false);
    grid_->HideRowLabels();
    grid_->SetSelectionMode(wxGrid::wxGridSelectRows);
    const cTrackDoc* document = view.GetDocument();
    const bool metric = document == nullptr || document->IsMetric() != 0;
    const char* headers[RosterRow::Columns] = {"No.", "Route", metric ? "kph" : "Mph", "Type", "Dir",
                                               "Location", "Notes", "Status"};
    grid_->UseNativeColHeader();
    for (int column = 0; column < RosterRow::Columns; ++column)
    {
        grid_->SetColLabelValue(column, headers[column]);
        // The narrow columns are 35 pixels wide, or what their heading needs
        // in a wider font.
        grid_->SetColSize(column, column == 2 || column == 4
                                      ? std::max(NarrowColumnWidth, HeadingWidth(*grid_, column))
                                      : grid_->GetDefaultColSize());
    }
    grid_->Bind(wxEVT_GRID_COL_SORT,
                [this](wxGridEvent& event)
                {
                    const int column = event.GetCol();
                    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
                    sortColumn_ = column;
                    grid_->SetSortingColumn(sortColumn_, sortAscending_);
                    Sort();
                });
    grid_->GetGridWindow()->Bind(wxEVT_LEFT_DOWN,
                                 [this](wxMouseEvent& event)
                                 {
                                     ClickRow(RowAtY(event.GetY()));
                                     event.Skip();
                                 });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    if (auto* viewWindow = dynamic_cast<wxWindow*>(view.GetWindow()))
        mainWindow_ = wxGetTopLevelParent(viewWindow);
    if (mainWindow_ != nullptr)
    {
        mainWindow_->Bind(wxEVT_MOVE, &dTrainRoster::OnMainWindowPlaced, this);
        mainWindow_->Bind(wxEVT_SIZE, &dTrainRoster::OnMainWindowPlaced, this);
    }
}

dTrainRoster::~dTrainRoster()
{
    if (mainWindow_ != nullptr)
    {
        mainWindow_->Unbind(wxEVT_MOVE, &dTrainRoster::OnMainWindowPlaced, this);
        mainWindow_->Unbind(wxEVT_SIZE, &dTrainRoster::OnMainWindowPlaced, this);
    }
    if (view_.GetTrainRoster() == this)
        view_.SetTrainRoster(nullptr);
}

bool dTrainRoster::Layout()
{
    // A window manager may report a window smaller than the margins for a
    // moment as it maps it.
    const wxSize client = GetClientSize();
    grid_->SetSize(wxRect(wxPoint(3, 3), wxSize(std::max(client.x - 25, 0), std::max(client.y - 25, 0))));
    return true;
}

void dTrainRoster::OnMainWindowPlaced(wxEvent& event)
{
    event.Skip();
    auto* viewWindow = dynamic_cast<wxWindow*>(view_.GetWindow());
    if (viewWindow != nullptr && IsShownOnScreen())
        platform::KeepClearOf(*this, platform::StripAbove(*viewWindow));
}

void dTrainRoster::OnClose()
{
    view_.SetTrainRoster(nullptr);
    Destroy();
}

void dTrainRoster::Refresh(cTrackDoc& document)
{
    // Rows of vehicles that have left the layout go before anything reads
    // them: a row never outlives its vehicle.
    std::unordered_set<const CTrain*> live;
    for (const auto& head : document.GetTrainList())
    {
        for (const CTrain* vehicle = head.get(); vehicle; vehicle = vehicle->GetNextVehicle())
            live.insert(vehicle);
    }
    for (int index = static_cast<int>(rows_.size()) - 1; index >= 0; --index)
    {
        if (!live.contains(rows_[static_cast<std::size_t>(index)].vehicle))
        {
            rows_.erase(rows_.begin() + index);
            grid_->DeleteRows(index);
        }
    }

    const bool metric = document.IsMetric() != 0;
    bool added = false;
    bool typesChanged = false;
    for (const auto& head : document.GetTrainList())
    {
        for (CTrain* vehicle = head.get(); vehicle; vehicle = vehicle->GetNextVehicle())
        {
            if (!vehicle->IsShownInRoster())
                continue;
            auto found = std::find_if(rows_.begin(), rows_.end(), [vehicle](const Row& row) { return row.vehicle == vehicle; });
            // A standing train keeps its texts until it moves or combines; its
            // rows still show at once whether the view follows it.
            if (found != rows_.end() && vehicle->IsStationary() && !vehicle->GetHead()->IsCombining())
            {
                const bool followed = vehicle->GetHead()->IsFollowedByView();
                if (found->written && found->shown.followed != followed)
                {
                    found->shown.followed = followed;
                    WriteRow(static_cast<int>(found - rows_.begin()));
                }
                continue;
            }
            if (found == rows_.end())
            {
                rows_.push_back({vehicle, {}, false});
                grid_->AppendRows(1);
                found = rows_.end() - 1;
                added = true;
            }
            const RosterRow row = MakeRosterRow(*vehicle, metric);
            if (found->written && row == found->shown)
                continue;
            typesChanged = typesChanged || row.cells[TypeColumn] != found->shown.cells[TypeColumn];
            found->shown = row;
            WriteRow(static_cast<int>(found - rows_.begin()));
        }
    }
    if (added || sortColumn_ >= 0)
        Sort();
    if (typesChanged)
        FitTypeColumn();
}

void dTrainRoster::FitTypeColumn()
{
    const wxFont font = grid_->GetDefaultCellFont();
    int widest = grid_->GetDefaultColSize();
    for (const Row& row : rows_)
    {
        int width = 0;
        int height = 0;
        grid_->GetTextExtent(platform::ToWx(row.shown.cells[TypeColumn]), &width, &height, nullptr, nullptr,
                             &font);
        widest = std::max(widest, width + 2 * CellTextMargin);
    }
    if (grid_->GetColSize(TypeColumn) != widest)
        grid_->SetColSize(TypeColumn, widest);
}

void dTrainRoster::WriteRow(int index)
{
    Row& row = rows_[static_cast<std::size_t>(index)];
    for (int column = 0; column < RosterRow::Columns; ++column)
    {
        const wxString text = platform::ToWx(row.shown.cells[static_cast<std::size_t>(column)]);
        if (grid_->GetCellValue(index, column) != text)
            grid_->SetCellValue(index, column, text);
        grid_->SetCellBackgroundColour(index, column, row.shown.followed ? FollowedBackground : *wxWHITE);
        grid_->SetCellTextColour(index, column, row.shown.held ? HeldText : *wxBLACK);
    }
    row.written = true;
}

void dTrainRoster::Sort()
{
    if (sortColumn_ >= 0)
    {
        const auto column = static_cast<std::size_t>(sortColumn_);
        std::stable_sort(rows_.begin(), rows_.end(),
                         [this, column](const Row& a, const Row& b)
                         {
                             return sortAscending_ ? a.shown.cells[column] < b.shown.cells[column]
                                                   : b.shown.cells[column] < a.shown.cells[column];
                         });
    }
    for (int index = 0; index < static_cast<int>(rows_.size()); ++index)
        WriteRow(index);
    grid_->ForceRefresh();
}

void dTrainRoster::RemoveTrain(const CTrain* vehicle)
{
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [vehicle](const Row& row) { return row.vehicle == vehicle; });
    if (found == rows_.end())
        return;
    grid_->DeleteRows(static_cast<int>(found - rows_.begin()));
    rows_.erase(found);
    Sort();
}

int dTrainRoster::RowAtY(int y) const
{
    int unitX = 0;
    int unitY = 0;
    grid_->GetScrollPixelsPerUnit(&unitX, &unitY);
    int offset = y + grid_->GetScrollPos(wxVERTICAL) * unitY;
    const int count = grid_->GetNumberRows();
    int row = 0;
    while (row < count - 1 && offset > grid_->GetRowSize(row))
    {
        offset -= grid_->GetRowSize(row);
        ++row;
    }
    return count > 0 ? row : -1;
}

CTrain* dTrainRoster::VehicleOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].vehicle : nullptr;
}

void dTrainRoster::ClickRow(int row)
{
    CTrain* vehicle = VehicleOfRow(row);
    cTrackDoc* document = view_.GetDocument();
    if (vehicle == nullptr || document == nullptr)
        return;
    // Only a vehicle still on the layout is followed.
    if (!IsOnLayout(*document, vehicle))
        return;
    view_.FollowVehicle(vehicle);
    if (auto* window = dynamic_cast<wxWindow*>(view_.GetWindow()))
        window->SetFocus();
}

void ToggleTrainRoster(CTrackView& view, wxWindow*)
{
    if (auto* open = dynamic_cast<dTrainRoster*>(view.GetTrainRoster()))
    {
        view.SetTrainRoster(nullptr);
        open->Destroy();
        return;
    }
    auto* roster = new dTrainRoster(view);
    view.SetTrainRoster(roster);
    platform::FitToDisplay(*roster);
    roster->Show();
    // The roster stands over the view, clear of the menus and tool bars above it.
    if (auto* window = dynamic_cast<wxWindow*>(view.GetWindow()))
        platform::OpenClearOf(*roster, [window] { return platform::StripAbove(*window); });
}
