#pragma once

#include "app/CommandState.h"

#include <functional>

class cLeverFrame;
class cTrackDoc;
class LayoutView;
class wxFrame;
class wxMenu;
class wxWindow;

// The commands that take the view to a lever frame and away from it, added
// to `menu`: the frame's operating window opens as the view goes to it.
// Also makes lever frames open their operating windows over `owner`.
// "Edit Lever Frame": the frame's properties; Delete takes the frame off
// the layout (the view leaves it first).
void EditLeverFrameProperties(wxWindow* parent, cLeverFrame& frame, LayoutView* view);
// "Edit Lever Frame Locking": the lever table, diagram and block sections.
void EditLeverFrameLocking(wxWindow* parent, cLeverFrame& frame, LayoutView* view);

// "New Lever Frame" over the signal box at (x, y): a frame of 24 levers,
// named after the nearest label, stands in the box once its properties are
// confirmed; a box that has a frame has it edited instead.
void NewLeverFrame(wxWindow* parent, cTrackDoc& document, LayoutView* view, float x, float y);
// Offered only over a signal box; "Edit Lever Frame" when the box has one.
void UpdateNewLeverFrame(cTrackDoc* document, float x, float y, CommandState& state);

void AppendLeverFrameCommands(wxMenu& menu, wxFrame& owner, cTrackDoc& document,
                              std::function<LayoutView*()> view);
