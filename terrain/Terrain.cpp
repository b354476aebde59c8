#include "terrain/Terrain.h"

cTerrain::cTerrain(cTrackDoc* document, int) : document_(document) {}
