#pragma once

class cTrackDoc;

// Lays a short line of track in the document: three nodes 100 units apart,
// eastward from (20000, 20000), two links, a stop at the last node, a
// controlled signal with a route at the first and a signal and a point
// indicator at the middle one. The
// layout seeds store it; the position and differential fuzzers work on it.
void LaySmallNetwork(cTrackDoc& document);
