/*
 * Keeps two growing tables of text cells and finds, appends, reads and writes their rows by index.
 * A grid number is reduced to its lowest bit, so 2 means grid 0. Nothing here removes a row, so an
 * index stays good once answered.
 */
#include "signalling/TrainRegister.h"

const std::array<const char*, cTrainRegister::Columns> cTrainRegister::Headings = {
    "Train", "ILC?", "Acc.", "Ent.", "Out", "Line", "ILC?", "Acc.", "Ent.", "Out"};

int cTrainRegister::FindRow(int grid, const std::string& train) const
{
    const std::vector<Row>& rows = Rows(grid);
    // Searched from the end, so a train entered twice is found in its latest row. The test comes
    // before the decrement, which keeps the unsigned index from wrapping on an empty grid.
    for (std::size_t row = rows.size(); row-- > 0;)
    {
        if (rows[row][Train] == train)
            return static_cast<int>(row);
    }
    return -1;
}

int cTrainRegister::AppendRow(int grid, const std::string& train)
{
    std::vector<Row>& rows = grids_[grid & 1];
    rows.emplace_back();
    rows.back()[Train] = train;
    return static_cast<int>(rows.size()) - 1;
}

int cTrainRegister::FindOrAppendRow(int grid, const std::string& train)
{
    const int row = FindRow(grid, train);
    return row >= 0 ? row : AppendRow(grid, train);
}

const std::string& cTrainRegister::Cell(int grid, int row, int column) const
{
    // Static, because the reference answered must outlive the call.
    static const std::string none;
    const std::vector<Row>& rows = Rows(grid);
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || column < 0 || column >= Columns)
        return none;
    return rows[row][column];
}

void cTrainRegister::SetCell(int grid, int row, int column, const std::string& text)
{
    std::vector<Row>& rows = grids_[grid & 1];
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || column < 0 || column >= Columns)
        return;
    rows[row][column] = text;
}

void cTrainRegister::SelectRow(int grid, int row)
{
    selectedGrid_ = grid & 1;
    selectedRow_ = row;
}

int cTrainRegister::SelectedRowIn(int grid) const
{
    // SelectRow stores the row unchecked, so its range is tested here.
    const bool inGrid = (grid & 1) == selectedGrid_ && selectedRow_ >= 0 &&
                        static_cast<std::size_t>(selectedRow_) < Rows(grid).size();
    return inGrid ? selectedRow_ : -1;
}
