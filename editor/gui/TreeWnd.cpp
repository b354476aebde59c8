/*
 * Draws a tree of items as rows of equal height and turns mouse clicks into opening, selecting and
 * calls to the owner's actions. Painting and HitTest both walk root_->VisibleRows() with the same
 * geometry, a top margin of 3 pixels and then rowHeight_ for each row, so a change to one has to
 * be made in the other. The tree is held by plain pointers and belongs to the caller.
 */
#include "editor/gui/TreeWnd.h"

#include "platform/gui/WxText.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <map>

CTreeWnd::CTreeWnd(wxWindow* parent, wxWindowID id, Actions actions)
    : wxScrolledCanvas(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL),
      actions_(std::move(actions)), normal_(wxFontInfo(8.8f).FaceName("Arial")),
      bold_(wxFontInfo(8.8f).FaceName("Arial").Weight(wxFONTWEIGHT_SEMIBOLD)),
      italic_(wxFontInfo(8.8f).FaceName("Arial").Italic())
{
    // wxAutoBufferedPaintDC requires this style, which also keeps the background from being erased
    // separately before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    {
        wxClientDC dc(this);
        dc.SetFont(normal_);
        rowHeight_ = dc.GetCharHeight() + 5;
    }
    // A line of the bar moves half a row.
    SetScrollRate(1, std::max(rowHeight_ / 2, 1));
    Bind(wxEVT_PAINT, &CTreeWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTreeWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CTreeWnd::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CTreeWnd::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CTreeWnd::OnRightUp, this);
}

void CTreeWnd::SetRoot(TreeItem* root)
{
    // selected_ is kept. OnPaint compares it by address only, so an item of another tree
    // highlights nothing here, but GetSelected still returns it.
    root_ = root;
    Scroll(0, 0);
    UpdateVirtualSize();
    Refresh();
}

void CTreeWnd::SetBackground(const wxColour& colour)
{
    background_ = colour;
    Refresh();
}

void CTreeWnd::UpdateVirtualSize()
{
    const int rows = root_ != nullptr ? static_cast<int>(root_->VisibleRows().size()) : 0;
    // The width matches the tree's sideways range of 200 pixels.
    SetVirtualSize(std::max(GetClientSize().x, 200), rows * rowHeight_ + 6);
}

TreeItem* CTreeWnd::HitTest(const wxPoint& point) const
{
    if (root_ == nullptr)
        return nullptr;
    const wxPoint unscrolled = CalcUnscrolledPosition(point);
    // With a row height of 20, an unscrolled y of 47 gives (47 - 3) / 20 = row 2. Integer division
    // rounds toward zero, so a y of 0 to 2 would also come out as row 0; that is why the margin is
    // tested separately below.
    const int row = (unscrolled.y - 3) / rowHeight_;
    const std::vector<TreeItem::Row> rows = root_->VisibleRows();
    if (unscrolled.y < 3 || row >= static_cast<int>(rows.size()))
        return nullptr;
    return rows[static_cast<std::size_t>(row)].item;
}

void CTreeWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(background_));
    dc.Clear();
    // Moves the origin by the scroll position, so everything below is drawn in unscrolled
    // coordinates, the ones HitTest works in.
    DoPrepareDC(dc);
    if (root_ == nullptr)
        return;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(*wxBLACK_PEN);
    const int box = 2 * rowHeight_ / 3 + 1;
    // Where each depth's connector comes from: the box of the folder above.
    std::map<int, int> connectorTop;
    int y = 3;
    for (const TreeItem::Row& row : root_->VisibleRows())
    {
        const TreeItem& item = *row.item;
        const int x = 2 + row.depth * rowHeight_;
        const int middle = y + rowHeight_ / 2;
        if (row.depth > 0)
        {
            const int parentX = 2 + (row.depth - 1) * rowHeight_ + 5;
            dc.DrawLine(x - 2, middle, parentX, middle);
            // The upright runs to the middle of the previous sibling, or to just below the
            // parent's box for a first child. Moving the start down after each row lets the next
            // sibling draw only the stretch that is still missing.
            dc.DrawLine(parentX, middle, parentX, connectorTop[row.depth]);
            connectorTop[row.depth] = middle;
        }
        if (item.IsFolder())
        {
            const int top = middle - box / 2;
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(x, top, box, box);
            dc.DrawLine(x + 3, top + box / 2, x + box - 3, top + box / 2);
            // The upright stroke turns the minus of an open folder into the plus of a closed one.
            if (!item.expanded)
                dc.DrawLine(x + box / 2, top + 3, x + box / 2, top + box - 3);
            // Set anew for each folder, so its children do not connect to rows of an earlier
            // folder at the same depth.
            connectorTop[row.depth + 1] = top + box + 1;
            dc.SetFont(bold_);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(platform::ToWx(item.DisplayText()), x + box + 4, y + 2);
        }
        else
        {
            const wxString text = platform::ToWx(item.Text());
            dc.SetFont(item.hidden ? italic_ : normal_);
            wxColour colour = item.hidden ? wxColour(0, 0, 200) : *wxBLACK;
            // Tested after hidden, so red wins over blue; a hidden duplicate is red and still in
            // italics.
            if (item.duplicate)
                colour = wxColour(255, 0, 0);
            dc.SetTextForeground(colour);
            if (&item == selected_)
            {
                dc.SetBrush(wxBrush(wxColour(255, 255, 0)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                // The extent is measured in the font chosen above, so the yellow fits italic text
                // too. The black pen is put back afterwards because the connectors of the
                // following rows use it.
                dc.DrawRectangle(wxRect(wxPoint(x, y + 2), dc.GetTextExtent(text)));
                dc.SetPen(*wxBLACK_PEN);
            }
            dc.DrawText(text, x, y + 2);
        }
        y += rowHeight_;
    }
}

void CTreeWnd::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    TreeItem* item = HitTest(event.GetPosition());
    if (item == nullptr)
        return;
    // HitTest ignores x, so a click anywhere along the row toggles the folder, not just one on its
    // box.
    if (item->IsFolder())
        item->expanded = !item->expanded;
    selected_ = item;
    if (item->HasRecord() && actions_.select)
        actions_.select(*item);
    // Opening or closing a folder changes the number of rows, and the scroll range has to follow.
    UpdateVirtualSize();
    Refresh();
}

void CTreeWnd::OnLeftDoubleClick(wxMouseEvent& event)
{
    TreeItem* item = HitTest(event.GetPosition());
    // wxWidgets sends the second press of a double click as this event instead of another left
    // down, so a double-clicked folder toggles only once.
    if (item != nullptr && item->HasRecord() && actions_.open)
        actions_.open(*item);
}

void CTreeWnd::OnRightDown(wxMouseEvent& event)
{
    TreeItem* item = HitTest(event.GetPosition());
    if (item == nullptr)
        return;
    // Only the highlight moves; the select action is not called for a right press.
    selected_ = item;
    Refresh();
}

void CTreeWnd::OnRightUp(wxMouseEvent& event)
{
    TreeItem* item = HitTest(event.GetPosition());
    // The position is handed on in window coordinates, without the scroll offset.
    if (item != nullptr && actions_.popup)
        actions_.popup(*item, event.GetPosition());
}
