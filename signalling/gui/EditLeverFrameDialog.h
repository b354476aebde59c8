#pragma once

#include "platform/gui/ExchangeDialog.h"

class cLeverFrame;
class LayoutView;
class wxCheckBox;
class wxComboBox;
class wxGrid;
class wxGridEvent;

// "Edit Lever Frame", modeless: the frame's levers with their names, indicator flags
// and locking, the panel that serves as the box diagram and the
// not-block-post option. "Apply" takes the table into the frame; "Edit
// Blocks" edits the block sections.
class dEditLeverFrame : public platform::ExchangeDialog
{
public:
    static constexpr int IdDiagram = 1032;
    static constexpr int IdNotBlockPost = 1041;
    static constexpr int IdEditBlocks = 1023;

    dEditLeverFrame(wxWindow* parent, cLeverFrame& frame, LayoutView* view);

    wxGrid* GetGrid() const { return grid_; }
    // Shows the frame's levers, diagram and option as they stand now.
    void Fill();
    // Takes the dialog into the frame.
    void Apply();
    // "Clear assignment" of the lever of the row.
    void ClearRow(int row);

private:
    void OnRightClick(wxGridEvent& event);

    cLeverFrame& frame_;
    LayoutView* view_;
    wxComboBox* diagram_;
    wxCheckBox* notBlockPost_;
    wxGrid* grid_;
};
