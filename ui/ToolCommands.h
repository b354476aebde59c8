#pragma once

class CTrackView;

// The commands that choose the view's mouse tool, and the check marks their
// menu items show.
namespace ToolCommands
{

// "Lay Track ": on, or off again when it is the tool already.
void LayTrack(CTrackView& view);
bool IsLayTrackChecked(const CTrackView& view);
// "Edit Track": on, or off again when it is the tool already.
void EditTrack(CTrackView& view);
bool IsEditTrackChecked(const CTrackView& view);
// "Build Track": every tool off.
void BuildTrack(CTrackView& view);
bool IsBuildTrackChecked(const CTrackView& view);
// "Select Area": a new rectangle, also while one is being drawn.
void SelectArea(CTrackView& view);
// "Track Aids": the nodes show their handles and Edit Track can take them.
void TrackAids(CTrackView& view);
bool IsTrackAidsChecked(const CTrackView& view);

} // namespace ToolCommands
