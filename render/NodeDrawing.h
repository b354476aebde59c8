#pragma once

class CTrackView;
class cNode;

// Drawing a node in the 3D view: the node has no geometry of its own, so
// its features draw themselves and the node adds its annotations to the
// view's overlay ("Coordinates", "Show Distance from Zero", "Track Aids").
// `pass` goes unchanged to each feature.
void RenderNode(cNode& node, CTrackView& view, int pass);

// Whether a node not itself seen within `range` is drawn this frame all the
// same: a link of it crosses the camera's line of sight, or its far end is
// seen within `range`; or it holds a roundhouse that the camera stands
// within 100 m of, whose building reaches far beyond its node. The caller
// has looked at the node itself, which is the cheaper question.
bool InRenderRange(const cNode& node, const CTrackView& view, float range);
