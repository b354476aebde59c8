#pragma once

class cTrackDoc;

// The smallest and largest occupied 10 m cell column and row of a layout.
// An empty layout answers the cell at the zero point, so that whatever is
// sized from the extent (the printed area, the layout map) has something
// small to show instead of a negative area.
struct OccupiedExtent
{
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
};

OccupiedExtent GetOccupiedExtent(cTrackDoc& document);
