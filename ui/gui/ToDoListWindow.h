#pragma once

#include <wx/dialog.h>

#include <vector>

class CTrackView;
class cToDo;
class wxGrid;

// "Todo List": the modeless window listing the layout's to-do markers. A
// click on a row moves the view there; a right click offers "Done", "Goto"
// and "Delete" for its marker.
class dTodoList final : public wxDialog
{
public:
    enum Column
    {
        DoneColumn,
        XColumn,
        YColumn,
        LocationColumn,
        NotesColumn,
    };
    // The right click's menu.
    enum
    {
        IdDelete = 33190 - 30000,
        IdGoto = 33191 - 30000,
        IdDone = 33192 - 30000,
    };

    dTodoList(wxWindow* parent, CTrackView& view);
    ~dTodoList() override;

    // One row per marker of the view's layout, in the list's order.
    void Fill();
    wxGrid& GetGrid() const { return *grid_; }

    // The view is centred on the row's place, as its cells show it.
    void GotoRow(int row);
    // The row's marker is marked done, or open again.
    void ToggleDone(int row);
    void DeleteRow(int row);

private:
    // The row's marker while the layout still lists it.
    cToDo* MarkerOfRow(int row) const;
    void ShowRowMenu(int row);

    CTrackView& view_;
    wxGrid* grid_;
    std::vector<cToDo*> rows_;
};

// The "ToDo List" command: opens the window filled from the layout, or
// closes it when it is open. Answers the window opened, none on closing.
dTodoList* ToggleToDoListWindow(wxWindow* parent, CTrackView& view);
bool IsToDoListWindowOpen();
// The open window lists the markers as they are now.
void RefreshToDoList();
