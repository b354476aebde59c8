#pragma once

class CTrackView;
class cTerrain;
class xDirectX;

// The terrain surface's part of a frame: its tiles in range and, with the
// view's "Show Terrain Points", each user point on the screen labelled with
// its height and texture slot. Answers the number of tiles drawn.
int RenderTerrainBlocks(cTerrain& terrain, CTrackView& view, xDirectX& device);
