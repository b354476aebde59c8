/*
 * Shows the document's markers in a grid and lets the user go to, tick off or delete one. Fill
 * copies the markers into text cells and keeps a pointer for each row in rows_, so a grid row
 * number is also an index into rows_. ToggleDone, DeleteRow and the row menu go from row to marker
 * through MarkerOfRow, which checks the pointer against the document first. The single window is
 * held in OpenList, which the toggle sets and clears and the destructor clears as well.
 */
#include "ui/gui/ToDoListWindow.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/TrackView.h"
#include "ui/ToDo.h"

#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

namespace
{

// The program has one view, so one list window at most.
dTodoList* OpenList = nullptr;

} // namespace

dTodoList::dTodoList(wxWindow* parent, CTrackView& view)
    : wxDialog(parent, wxID_ANY, "Todo List", wxDefaultPosition, wxSize(420, 260),
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER),
      view_(view)
{
    grid_ = new wxGrid(this, wxID_ANY);
    grid_->CreateGrid(0, 5);
    grid_->SetRowLabelSize(0);
    grid_->EnableEditing(false);
    // The order must match the Column enum, whose values index the cells in Fill and GotoRow.
    const std::pair<const char*, int> columns[] = {{"Done", 35}, {"x", 50}, {"y", 50}, {"Location", 80}, {"Notes", 200}};
    for (int column = 0; column < 5; ++column)
    {
        grid_->SetColLabelValue(column, columns[column].first);
        grid_->SetColSize(column, columns[column].second);
    }
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(grid_, 1, wxEXPAND | wxALL, 5);
    SetSizer(layout);

    grid_->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) { GotoRow(event.GetRow()); });
    grid_->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& event) { ShowRowMenu(event.GetRow()); });
    // Closing the window is the same as choosing its command again.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

dTodoList::~dTodoList()
{
    // The toggle clears OpenList before the old window is really deleted, so by now it may already
    // point to a newer window, which must stay registered.
    if (OpenList == this)
        OpenList = nullptr;
}

// Rebuilds grid and rows_ together from nothing, so their indices cannot drift apart. Without a
// document both stay empty.
void dTodoList::Fill()
{
    if (grid_->GetNumberRows() > 0)
        grid_->DeleteRows(0, grid_->GetNumberRows());
    rows_.clear();
    cTrackDoc* document = view_.GetDocument();
    if (document == nullptr)
        return;
    for (const std::unique_ptr<cToDo>& marker : document->GetToDoList())
    {
        const int row = grid_->GetNumberRows();
        grid_->AppendRows(1);
        rows_.push_back(marker.get());
        const auto cell = [&](Column column, const std::string& text)
        { grid_->SetCellValue(row, column, platform::ToWx(text)); };
        cell(DoneColumn, marker->GetValue() != 0 ? "*" : "");
        cell(XColumn, platform::Format("%.0f", static_cast<double>(marker->GetX())));
        cell(YColumn, platform::Format("%.0f", static_cast<double>(marker->GetY())));
        cell(LocationColumn, document->GetLabelNear(marker->GetX(), marker->GetY()));
        cell(NotesColumn, marker->GetText());
    }
    grid_->ForceRefresh();
}

// The stored pointer is only compared, not dereferenced, until the document's list is found to
// hold it. A marker removed since the last Fill therefore gives null, as does a row out of range.
cToDo* dTodoList::MarkerOfRow(int row) const
{
    cTrackDoc* document = view_.GetDocument();
    if (document == nullptr || row < 0 || row >= static_cast<int>(rows_.size()))
        return nullptr;
    const auto& list = document->GetToDoList();
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [this, row](const std::unique_ptr<cToDo>& held) { return held.get() == rows_[row]; });
    return listed ? rows_[row] : nullptr;
}

void dTodoList::GotoRow(int row)
{
    if (row < 0 || row >= grid_->GetNumberRows())
        return;
    // The cells hold rounded text, so a marker at x = 1234.6 shows "1235" and the view is centred
    // on 1235. No marker is looked up, so this also works for a row whose marker is gone.
    const auto coordinate = [this, row](Column column)
    { return static_cast<float>(platform::ParseInt(platform::FromWx(grid_->GetCellValue(row, column)))); };
    view_.SetViewCentre(coordinate(XColumn), coordinate(YColumn), 0.0f);
}

void dTodoList::ToggleDone(int row)
{
    cToDo* marker = MarkerOfRow(row);
    if (marker == nullptr)
        return;
    // The old value is kept because UpdateToDo is told it after the marker has changed. Any
    // non-zero value counts as done: 0 becomes 1, anything else becomes 0.
    const int previous = marker->GetValue();
    marker->SetValue(previous != 0 ? 0 : 1);
    grid_->SetCellValue(row, DoneColumn, marker->GetValue() != 0 ? "*" : "");
    grid_->ForceRefresh();
    view_.GetDocument()->UpdateToDo(*marker, previous);
}

void dTodoList::DeleteRow(int row)
{
    cToDo* marker = MarkerOfRow(row);
    if (marker == nullptr)
        return;
    view_.GetDocument()->DeleteToDo(marker);
    view_.Redraw();
    // The rows below the deleted one move up, so the whole list is rebuilt; the marker pointer is
    // not used again after the deletion.
    Fill();
}

void dTodoList::ShowRowMenu(int row)
{
    const cToDo* marker = MarkerOfRow(row);
    if (marker == nullptr)
        return;
    wxMenu menu;
    menu.AppendCheckItem(IdDone, "Done")->Check(marker->GetValue() != 0);
    menu.Append(IdGoto, "Goto");
    menu.Append(IdDelete, "Delete");
    // The call returns once the menu is closed, and dismissing it without a choice ends in the
    // default case. The chosen action gets the row, not the marker, so that the marker is looked
    // up afresh.
    switch (GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxGetMousePosition())))
    {
    case IdDone:
        ToggleDone(row);
        break;
    case IdGoto:
        GotoRow(row);
        break;
    case IdDelete:
        DeleteRow(row);
        break;
    default:
        break;
    }
}

dTodoList* ToggleToDoListWindow(wxWindow* parent, CTrackView& view)
{
    if (OpenList != nullptr)
    {
        // Destroy deletes a dialog later, at idle time. Clearing OpenList first makes the window
        // count as closed at once, and a refresh no longer fills it.
        std::exchange(OpenList, nullptr)->Destroy();
        return nullptr;
    }
    OpenList = new dTodoList(parent, view);
    OpenList->Fill();
    platform::FitToDisplay(*OpenList);
    OpenList->Show();
    return OpenList;
}

bool IsToDoListWindowOpen()
{
    return OpenList != nullptr;
}

void RefreshToDoList()
{
    if (OpenList != nullptr)
        OpenList->Fill();
}
