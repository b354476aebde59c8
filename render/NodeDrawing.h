#pragma once

#include <functional>
#include <span>

class CTrackView;
class cLink;
class cNode;

// Drawing a node in the 3D view: the node has no geometry of its own, so
// its features draw themselves and the node adds its annotations to the
// view's overlay ("Coordinates", "Show Distance from Zero", "Track Aids").
// `pass` goes unchanged to each feature.
void RenderNode(cNode& node, CTrackView& view, int pass);

// Whether a node not itself seen within the track range is drawn this frame
// all the same: a link of it crosses the camera's line of sight, or its far
// end is seen within the range; or it holds a roundhouse that the camera
// stands within 100 m of, whose building reaches far beyond its node. The
// caller has looked at the node itself and read its links, and answers
// `seen` for the far ends from what it found of each node this frame.
bool InRenderRange(const cNode& node, std::span<cLink* const> links, const CTrackView& view,
                   const std::function<bool(const cNode&)>& seen);
