#pragma once

class cLibraryEntry;
class cNode;
class LayoutView;
class xDirectX;

// The scenery model a turntable's deck is drawn with unless a roundhouse
// names another.
inline constexpr const char* DefaultDeckModel = "turntable";

// Draws the deck model standing at the node, turned about the vertical to
// `rotation` radians, round the view's render origin.
void DrawTableDeck(cLibraryEntry& model, LayoutView* view, xDirectX& device, const cNode& node,
                   double rotation);
