/*
 * Draws a frame's levers with its block instruments below them, and turns clicks into work on the
 * frame. OnPaint and ItemAt share LeverRect and InstrumentRect, so a click lands on what is drawn
 * there. Nothing about the levers is kept here: each paint reads the frame afresh, and Rearrange
 * must be called when the number of levers or instruments changes. After Detach the frame pointer
 * is null, which each path checks before using it.
 */
#include "signalling/gui/LeverStrip.h"

#include "platform/core/Strings.h"
#include "platform/gui/WxText.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace
{

constexpr int Margin = 8;
constexpr int InstrumentWidth = 110;

// The colours levers are painted in, by what they work.
wxColour LeverColour(const cLever& lever)
{
    // The order decides: a lever with a signal takes the signal's colour even if it has points
    // too. The name counts only for a lever with neither, and only when it begins with "FPL".
    if (lever.signal != nullptr)
        return lever.signal->IsDistantOnly() ? wxColour(230, 200, 30) : wxColour(200, 30, 30);
    if (lever.points != nullptr)
        return wxColour(20, 20, 20);
    return lever.name.rfind("FPL", 0) == 0 ? wxColour(40, 80, 200) : wxColour(240, 240, 240);
}

} // namespace

cLeverStrip::cLeverStrip(wxWindow* parent, cLeverFrame& frame, wxWindow* view)
    : wxPanel(parent, wxID_ANY), frame_(&frame), view_(view)
{
    // wxAutoBufferedPaintDC needs this style: OnPaint fills the whole background itself, and the
    // system must not erase it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &cLeverStrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &cLeverStrip::OnLeftDown, this);
    Bind(wxEVT_MOTION, &cLeverStrip::OnMotion, this);
    Rearrange();
}

void cLeverStrip::Rearrange()
{
    if (frame_ == nullptr)
        return;
    const int levers = std::max(frame_->GetLeverCount(), 1);
    int instruments = 0;
    for (const cBlockInstrument& block : frame_->GetBlocks())
        instruments += block.instrument != 0 ? 1 : 0;
    // The wider row decides. 24 levers and two instruments need max(16 + 720, 16 + 220) = 736
    // pixels, and a height of 16 + 110 + 52 = 178. dOperateFrame reads this minimum height to
    // judge whether the strip fits.
    const int width = std::max(2 * Margin + levers * LeverWidth, 2 * Margin + instruments * InstrumentWidth);
    const int height = 2 * Margin + LeverHeight + (instruments > 0 ? InstrumentHeight + Margin : 0);
    SetMinSize(wxSize(std::min(width, 1000), height));
    Refresh();
}

wxRect cLeverStrip::LeverRect(int index) const
{
    return wxRect(Margin + index * LeverWidth, Margin, LeverWidth, LeverHeight);
}

// Blocks without an instrument take no column. If only block 1 of blocks 0 to 2 has none, block 2
// stands in column 1, at x = 8 + 110 = 118. A block without one still gets a rectangle, that of
// the next instrument, so callers test `instrument` first.
wxRect cLeverStrip::InstrumentRect(int index) const
{
    int column = 0;
    for (int i = 0; frame_ != nullptr && i < index && i < frame_->GetBlockCount(); ++i)
        column += frame_->GetBlocks()[i].instrument != 0 ? 1 : 0;
    return wxRect(Margin + column * InstrumentWidth, 2 * Margin + LeverHeight, InstrumentWidth - 6,
                  InstrumentHeight);
}

int cLeverStrip::ItemAt(const wxPoint& point) const
{
    if (frame_ == nullptr)
        return 0;
    for (int index = 0; index < frame_->GetLeverCount(); ++index)
    {
        if (LeverRect(index).Contains(point))
            return index + 1;
    }
    for (int index = 0; index < frame_->GetBlockCount(); ++index)
    {
        if (frame_->GetBlocks()[index].instrument != 0 && InstrumentRect(index).Contains(point))
            return 1000 + index;
    }
    return 0;
}

void cLeverStrip::OnPaint(wxPaintEvent&)
{
    // Made before the check for a frame, since a paint handler must create its paint DC even when
    // there is nothing to draw.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(96, 72, 48)));
    dc.Clear();
    if (frame_ == nullptr)
        return;
    dc.SetFont(wxFont(wxFontInfo(8)));
    const std::vector<cLever>& levers = frame_->GetLevers();
    for (int index = 0; index < static_cast<int>(levers.size()); ++index)
    {
        const cLever& lever = levers[index];
        const wxRect cell = LeverRect(index);
        // How far the handle is over: 0 normal, 1 reversed, between while it
        // moves.
        float over = lever.state != 0 ? 1.0f : 0.0f;
        // `travel` is the percentage still to go towards `state`. At 75, a lever being reversed is
        // 0.25 over and its top is 10 pixels down; one being put back is 0.75 over, 30 pixels
        // down.
        if (lever.travel > 0.0f)
            over = lever.state != 0 ? 1.0f - lever.travel / 100.0f : lever.travel / 100.0f;
        const int baseX = cell.x + cell.width / 2;
        const int baseY = cell.y + cell.height - 22;
        const int topX = baseX;
        const int topY = cell.y + 6 + static_cast<int>(over * 40.0f);
        dc.SetPen(wxPen(LeverColour(lever), 7));
        dc.DrawLine(baseX, baseY, topX, topY);
        dc.SetPen(wxPen(wxColour(180, 180, 180), 7));
        dc.DrawLine(topX, topY, topX, topY + 8);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(40, 40, 40)));
        dc.DrawRectangle(cell.x + 2, baseY, cell.width - 4, 4);
        dc.SetTextForeground(*wxWHITE);
        const wxString number = wxString::Format("%d", index + 1);
        dc.DrawText(number, baseX - dc.GetTextExtent(number).x / 2, baseY + 6);
    }
    const std::vector<cBlockInstrument>& blocks = frame_->GetBlocks();
    for (int index = 0; index < static_cast<int>(blocks.size()); ++index)
    {
        const cBlockInstrument& block = blocks[index];
        if (block.instrument == 0)
            continue;
        const wxRect box = InstrumentRect(index);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(60, 40, 25)));
        dc.DrawRoundedRectangle(box, 4);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(platform::ToWx(block.name), box.x + 5, box.y + 3);
        const bool clear = block.lineClear != 0;
        dc.SetBrush(wxBrush(clear ? wxColour(40, 160, 40) : wxColour(230, 230, 220)));
        const wxRect face(box.x + 5, box.y + 20, box.width - 10, 18);
        dc.DrawRectangle(face);
        dc.SetTextForeground(clear ? *wxWHITE : *wxBLACK);
        dc.DrawText(clear ? "LINE CLEAR" : "LINE BLOCKED", face.x + 4, face.y + 2);
    }
}

void cLeverStrip::OnLeftDown(wxMouseEvent& event)
{
    // ItemAt gives 0 for a detached strip, so the frame is not touched below once it is gone.
    const int item = ItemAt(event.GetPosition());
    if (item == 0)
        return;
    if (item >= 1000)
        frame_->WorkInstrument(item - 1000);
    else if (item > 0)
    {
        // The two windows share only screen coordinates, so the point goes through them. Left of
        // or above the view it comes out negative, and dOperateFrame::ShowLocked puts the balloon
        // for such a point in the middle.
        const wxPoint at = view_ != nullptr ? view_->ScreenToClient(ClientToScreen(event.GetPosition()))
                                            : event.GetPosition();
        frame_->PullLever(item - 1, at.x, at.y);
    }
    Refresh();
}

void cLeverStrip::OnMotion(wxMouseEvent& event)
{
    // With label tips off or the frame gone the pointer counts as over nothing, which also takes
    // away a tip already set.
    const int item = frame_ != nullptr && frame_->ShowsLabelTips() ? ItemAt(event.GetPosition()) : 0;
    // Motion events come in streams; the tip is touched only when the item under the pointer
    // changes.
    if (item == lastTipItem_)
        return;
    lastTipItem_ = item;
    if (item == 0)
    {
        UnsetToolTip();
        return;
    }
    const std::string name =
        item >= 1000 ? frame_->GetBlocks()[item - 1000].name : frame_->GetLevers()[item - 1].name;
    const std::string title = item >= 1000 ? std::string("Block Instrument") : platform::Format("No. %d", item);
    SetToolTip(platform::ToWx(name.empty() ? title : title + ": " + name));
}
