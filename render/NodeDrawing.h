#pragma once

class CTrackView;
class cNode;

// Drawing a node in the 3D view: the node has no geometry of its own, so
// its features draw themselves and the node adds its annotations to the
// view's overlay ("Coordinates", "Show Distance from Zero", "Track Aids").
// `pass` goes unchanged to each feature.
void RenderNode(cNode& node, CTrackView& view, int pass);
