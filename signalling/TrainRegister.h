#pragma once

#include <array>
#include <string>
#include <vector>

// The train register of a signal box: for each direction a list of rows of
// ten columns, appended as trains are offered, accepted, enter and leave the
// box's sections. Grid 0 holds the up line, grid 1 the down line.
class cTrainRegister
{
public:
    static constexpr int Columns = 10;
    enum Column
    {
        Train = 0,
        OfferedTime = 1,
        AcceptedTime = 2,
        EnteredTime = 3,
        OutTime = 4,
        Line = 5,
        AskedLineClearTime = 6,
        LineClearTime = 7,
        EnteredAheadTime = 8,
        OutAheadTime = 9,
    };
    using Row = std::array<std::string, Columns>;

    static const std::array<const char*, Columns> Headings;

    // The grid of a direction or up flag: 0 for 1, else 1.
    static int GridOf(int direction) { return direction == 1 ? 0 : 1; }

    const std::vector<Row>& Rows(int grid) const { return grids_[grid & 1]; }
    // The last row whose train column is `train`; -1 when none.
    int FindRow(int grid, const std::string& train) const;
    // Appends a row with `train` in its first column; answers its index.
    int AppendRow(int grid, const std::string& train);
    // FindRow, else a new row.
    int FindOrAppendRow(int grid, const std::string& train);
    const std::string& Cell(int grid, int row, int column) const;
    // Cells outside the grid are not written.
    void SetCell(int grid, int row, int column, const std::string& text);

    // The row the signalman last picked when it lies in that grid, which
    // line clear given from an instrument of the grid's direction is
    // recorded in; -1 when none.
    int SelectedRowIn(int grid) const;
    void SelectRow(int grid, int row);

    // Tool tips on levers and instruments in the view.
    bool ShowsLabelTips() const { return labelTips_; }
    void SetLabelTips(bool on) { labelTips_ = on; }

private:
    std::array<std::vector<Row>, 2> grids_;
    int selectedRow_ = -1;
    int selectedGrid_ = 0;
    bool labelTips_ = true;
};
