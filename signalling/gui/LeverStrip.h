#pragma once

#include <wx/panel.h>

class cLeverFrame;

// The levers and block instruments of a frame as the signalman sees them
// from the operating floor: a row of coloured levers, upright when normal
// and pulled over when reversed, and the instruments below them. A click on
// a lever pulls or puts it back; a click on an instrument asks line clear.
class cLeverStrip : public wxPanel
{
public:
    static constexpr int LeverWidth = 30;
    static constexpr int LeverHeight = 110;
    static constexpr int InstrumentHeight = 44;

    // `view`, when given, is the window of the 3D view: the frame places
    // its balloons by points of the view, and the strip's points are handed
    // on as such.
    cLeverStrip(wxWindow* parent, cLeverFrame& frame, wxWindow* view = nullptr);

    // The lever or instrument under a point of the strip, as the frame's
    // hit test numbers them: lever number from 1, 1000 + instrument index,
    // 0 for none.
    int ItemAt(const wxPoint& point) const;
    // Where a lever is drawn, for balloons about it.
    wxRect LeverRect(int index) const;
    wxRect InstrumentRect(int index) const;
    // Lays the strip out for the frame's levers and instruments again.
    void Rearrange();
    // The frame is going: the strip shows and does nothing from now on.
    void Detach() { frame_ = nullptr; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    cLeverFrame* frame_;
    wxWindow* view_;
    int lastTipItem_ = 0;
};
