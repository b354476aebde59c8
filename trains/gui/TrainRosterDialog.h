#pragma once

#include "trains/TrainRoster.h"

#include <wx/dialog.h>

#include <vector>

class CTrackView;
class wxGrid;

// The modeless "Train Roster": a row for every vehicle listed in the
// roster, refreshed on every tick of the view; a click on a row makes the
// view follow that vehicle's train. Rows are sorted by a click on a column
// header.
class dTrainRoster : public wxDialog, public TrainRosterWindow
{
public:
    static constexpr int IdGrid = 1234;

    explicit dTrainRoster(CTrackView& view);
    ~dTrainRoster() override;

    // Every change of size places the grid at (3, 3), 25 pixels narrower and
    // lower than the client area: the dialog's own layout would stretch its
    // only child over the whole of it, hiding the last row and the scroll
    // bar below the window's edge.
    bool Layout() override;
    using wxDialog::Refresh;
    void Refresh(cTrackDoc& document) override;
    void RemoveTrain(const CTrain* vehicle) override;

    // The row a click at y (pixels in the grid's cell area) lands on: below
    // the last row, the last row; -1 without rows.
    int RowAtY(int y) const;
    // Follows the train of that row.
    void ClickRow(int row);
    wxGrid& GetGrid() const { return *grid_; }
    // The vehicle a row shows; none for a row that is not there.
    CTrain* VehicleOfRow(int row) const;

private:
    struct Row
    {
        CTrain* vehicle = nullptr;
        RosterRow shown;
        bool written = false;
    };

    void Sort();
    void WriteRow(int index);
    // The Type column as wide as its longest text.
    void FitTypeColumn();
    void OnClose();
    // The main window moved or changed its size: the roster keeps clear of
    // its menus and tool bars.
    void OnMainWindowPlaced(wxEvent& event);

    CTrackView& view_;
    wxWindow* mainWindow_ = nullptr;
    wxGrid* grid_;
    // In the grid's order.
    std::vector<Row> rows_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
};

// "Show Train Roster": opens the view's roster, or closes it when open.
void ToggleTrainRoster(CTrackView& view, wxWindow* parent);
