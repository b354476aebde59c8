#pragma once

class CTrackView;
class cNode;

// What three of the View menu's display switches add to the view's overlay.
//
// "Signal and point links": a line from each signal at the node to the
// points it takes its junction indications from (its J and J2 points).
// "Show Track Settings": over the middle of each link that starts at the
// node, its track type and, with overhead line, the line's type and its wire
// height there.
void AddNodeSwitchOverlays(const cNode& node, CTrackView& view);
// "Shunt Assignments": the shunt destination of each train that has one,
// over its head vehicle.
void AddShuntAssignmentLabels(CTrackView& view);
