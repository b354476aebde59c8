#pragma once

#include "editor/TreeItem.h"

#include <wx/scrolwin.h>

#include <functional>

// One workspace tree drawn by the editor itself: folders with a box to open
// and close them, models in black, hidden ones in blue italics, names
// defined twice in red, the selected row on yellow.
class CTreeWnd : public wxScrolledCanvas
{
public:
    struct Actions
    {
        std::function<void(TreeItem&)> select;
        std::function<void(TreeItem&)> open;
        std::function<void(TreeItem&, const wxPoint&)> popup;
    };

    CTreeWnd(wxWindow* parent, wxWindowID id, Actions actions);

    // Shows another tree, from its top.
    void SetRoot(TreeItem* root);
    TreeItem* GetRoot() const { return root_; }
    TreeItem* GetSelected() const { return selected_; }
    // Before the selected item may go (a model deleted, a tree rebuilt).
    void ClearSelection() { selected_ = nullptr; }
    // After items came or went: the scroll range follows the rows shown.
    void UpdateVirtualSize();
    void SetBackground(const wxColour& colour);
    int GetRowHeight() const { return rowHeight_; }

    // The item on the row at a point of the window; null below the last.
    TreeItem* HitTest(const wxPoint& point) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);

    Actions actions_;
    TreeItem* root_ = nullptr;
    TreeItem* selected_ = nullptr;
    wxColour background_{200, 200, 255};
    wxFont normal_;
    wxFont bold_;
    wxFont italic_;
    int rowHeight_ = 16;
};
