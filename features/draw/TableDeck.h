#pragma once

class cLibraryEntry;
class cNode;
class LayoutView;
class xDirectX;

// Draws the deck model standing at the node, turned about the vertical to
// `rotation` radians, round the view's render origin.
void DrawTableDeck(cLibraryEntry& model, LayoutView* view, xDirectX& device, const cNode& node,
                   double rotation);
