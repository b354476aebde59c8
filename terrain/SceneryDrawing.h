#pragma once

class CTrackView;
class cSceneryItem;
class xDirectX;

// Draws a placed scenery item with its library model, and, unless `single`,
// first the rest of its chain, so that a chain is drawn from its last item
// to its first. `force` draws the model even when it is off the screen. With
// the view's "Show Scenery Markers" each drawn item leaves a cross at its
// position and its model's name in the overlay.
void RenderSceneryItem(cSceneryItem& item, CTrackView& view, xDirectX& device, bool single, bool force);
