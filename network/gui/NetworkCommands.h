#pragma once

#include <functional>

class LayoutView;
class cTrackDoc;
class wxMenu;
class wxWindow;

// The track network's layout-wide commands. Each pauses a running
// simulation for as long as it works and lets it run on afterwards.

// "Shift Layout": shifts and scales the layout or the selected area.
void ShiftLayout(wxWindow* parent, cTrackDoc& document, LayoutView* view);
// "Rotate Layout": turns the layout or the selected area about a point.
void RotateLayout(wxWindow* parent, cTrackDoc& document, LayoutView* view);
// "Layout Statistics".
void ShowLayoutStatistics(wxWindow* parent, cTrackDoc& document);

// The "Track" menu of the main frame with the commands above and "Import
// Track", whose events `frame` receives; `view` answers the view of the
// moment (none before it is made).
wxMenu* MakeNetworkMenu(wxWindow& frame, cTrackDoc& document, std::function<LayoutView*()> view);
