#pragma once

#include <vector>

class CTrackView;
class cNode;

// Lets every feature of the nodes in view build what it draws this frame:
// crossing gates turn their barriers to their crossing's angle, roundhouses
// draw their roads and turntable.
void BuildNodeFeatures(CTrackView& view, const std::vector<cNode*>& nodes);
