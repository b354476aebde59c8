#pragma once

class cTrackDoc;

// Lays a short line of track in the document: three nodes 100 units apart,
// eastward from (20000, 20000), two links and a stop at the last node. The
// layout seeds store it; the position and differential fuzzers work on it.
void LaySmallNetwork(cTrackDoc& document);
