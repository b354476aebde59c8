#pragma once

class cTrackDoc;

// How wide a tree of that kind and height is drawn: poplars and the first
// conifers slim, the other conifers slimmer, ferns and bushes spread.
float TreeWidth(int kind, float height);

// Plants a tree of that kind and size at (x, y) on the ground (0 where there
// is none), unless track runs closer than its width (at least 4): only the
// first link near enough decides, and track more than 10 below the ground
// there (a tunnel) lets it stand. False when it was not planted.
bool PlantTreeClearOfTrack(cTrackDoc& document, float x, float y, int kind, float width, float height);
