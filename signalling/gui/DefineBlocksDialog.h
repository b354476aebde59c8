#pragma once

#include "platform/gui/ExchangeDialog.h"
#include "signalling/LeverFrame.h"

#include <vector>

class LayoutView;
class wxGrid;

// "Define Block Sections": one row per block section of the frame, with
// whether the box has its instrument ("Snd"), its place on the frame, its
// line and its two ends. "Add" appends a section; "From Markers" takes the
// ends of the focused row from the view's two markers.
class dDefineBlocks : public platform::ExchangeDialog
{
public:
    static constexpr int IdAdd = 1023;
    static constexpr int IdFromMarkers = 1024;

    dDefineBlocks(wxWindow* parent, const cLeverFrame& frame, LayoutView* view);

    wxGrid* GetGrid() const { return grid_; }
    void AddRow();
    void FromMarkers();
    std::vector<cLeverFrame::BlockRow> ReadRows() const;

private:
    void SetRow(int row, const cLeverFrame::BlockRow& block);

    LayoutView* view_;
    wxGrid* grid_;
};
