#pragma once

class CTrackView;
class cNode;
class xObject;

namespace platform
{
class Canvas;
}

// The property pages' previews of a node, drawn through the view. The 3D
// ones draw into the device's current target and leave the view's camera
// and render origin as they were.

// The feature pages: the node's links, a marker along its heading (turned
// round when `reversed`) and the signal's model when one is given.
void RenderPreview(cNode& node, CTrackView& view, bool reversed, xObject* signalModel);
// The points page, for trains coming in over (`end`, `slot`): seen from 6 m
// beyond the points, the route on to the way out at (the other end,
// `otherSlot`) stands out, the node's other links dimmed; a large arrow
// points along that way and a small one along the other of the first two
// ways out.
void RenderPreviewAhead(cNode& node, CTrackView& view, int slot, int end, int otherSlot);
// The flat preview of pages without a 3D one, the node at the centre of a
// `width` x `height` picture: a line toward each far node and an arrow
// along the heading, reversed unless `forward`.
void DrawPreview(const cNode& node, const CTrackView& view, platform::Canvas& canvas, int width, int height,
                 bool forward);
