#pragma once

class CTrackView;
class cLibraryEntry;
class cSceneryItem;
class cTrackDoc;
class xDirectX;

// Draws a placed scenery item with its library model, and, unless `single`,
// first the rest of its chain, so that a chain is drawn from its last item
// to its first; the signal box of the lever frame on show is then left to
// be drawn on its own. A water item draws its surface; a model that fits
// the track is drawn bent along it; a model with name boards shows the
// nearest place's name on them. `force` draws the model even when it is off
// the screen. With the view's "Show Scenery Markers" each drawn item leaves
// a cross at its position and its model's name in the overlay.
void RenderSceneryItem(cSceneryItem& item, CTrackView& view, xDirectX& device, bool single, bool force);

// A water item's surface, 0.5 m below its height, made when it has none or
// the device released it.
void RenderWater(cSceneryItem& item, CTrackView& view, xDirectX& device);
// Makes the item's own copy of the model bent along the track from the node
// within 2 m, and turns the item to the node's heading (or against it, when
// it faced more than a quarter turn away). False without such a node, a
// link on that side or the model's compiled cache.
bool BuildCurveFitted(cSceneryItem& item, cLibraryEntry& model, cTrackDoc& document, xDirectX& device);
// How far the item's model is seen from, its model found and read first; 0
// for an ordinary model.
float GetSeenFrom(cSceneryItem& item, cTrackDoc& document);
