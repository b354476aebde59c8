#pragma once

#include "render/TraceChart.h"

#include <wx/dialog.h>

class CTrackView;

// The modeless "Trace" window: the program's strip chart of how long the
// frame's phases took, the frame rate, and with "Speed" and "Control" the
// driven train's values. The view draws it every tick.
class dTrace : public wxDialog, public TraceWindow
{
public:
    static constexpr int IdChart = 1165;
    static constexpr int IdFrameRate = 1041;
    static constexpr int IdSpeed = 1042;
    static constexpr int IdControl = 1043;
    static constexpr int IdScale = 1044;
    static constexpr const char* ScalePicture = "328";

    explicit dTrace(CTrackView& view);
    ~dTrace() override;

    void DrawGraph(const TraceSample& sample) override;
    void CloseWindow() override;
    const TraceChart::Series& GetSeries() const { return series_; }

private:
    CTrackView& view_;
    wxWindow* chart_;
    TraceChart::Series series_;
};

// "Trace Window": opens the view's trace window, or closes it when open.
void ToggleTraceWindow(CTrackView& view, wxWindow* parent);
