#pragma once

class CTrackView;
class cTrackDoc;
class xDirectX;

// The far trees' part of a frame: the document's tree blocks farther than a
// block from the camera and within the scenery range, with a corner on the
// screen; the block under the camera is added when missing, and the blocks
// the worker took out are deleted. Nearer trees are drawn one by one.
void RenderTreeBlocks(cTrackDoc& document, CTrackView& view, xDirectX& device);
