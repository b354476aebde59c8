#pragma once

class LayoutView;
class cTrackDoc;
class wxWindow;

// The view's two panel commands. Both pause a running simulation only while
// their dialog is open.

// The view's Select Area tool.
inline constexpr int SelectAreaToolMode = 5;

// "New Signalling Panel": only while an area is being selected.
bool CanCreateSignallingPanel(const LayoutView* view);
// Asks the name and orientation, builds the panel from the selected area,
// puts it first in the layout's chain and opens its window.
void NewSignallingPanel(cTrackDoc& document, LayoutView* view, wxWindow* parent);

// "Open Panel": only when the layout has a panel.
bool CanOpenPanel(const cTrackDoc& document);
void OpenPanel(cTrackDoc& document, LayoutView* view, wxWindow* parent);
