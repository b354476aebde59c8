#pragma once

#include <string_view>

class cTrackDoc;
struct TrackLayingSettings;

// Puts into the layout what a layout text names: nodes, links, cell labels,
// terrain points and scenery items, at the coordinates the text gives. The
// text is read as Copy writes it and as people and other programs write it:
// a keyword ("node", "link", "text", "terrain", "scenery", any case) counts
// wherever it stands, and everything else is passed over.
//
// Nodes and links find what stands there already within 2.0, so pasting a
// layout's own text adds nothing. A line with a number that reads as
// infinite is skipped; a node line outside the map ends the paste there.
// Reading stops at the first NUL.
void PasteLayoutText(cTrackDoc& document, std::string_view text, const TrackLayingSettings& settings);
