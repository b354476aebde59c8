#pragma once

class CTrackView;
class wxWindow;

// The File menu's "Print": the view's setup dialog, then the printer's
// dialog, then the plan over as many pages as asked.
void PrintLayoutPlan(CTrackView& view, wxWindow* parent);
