#include "app/OccupiedExtent.h"

#include "app/TrackDoc.h"

OccupiedExtent GetOccupiedExtent(cTrackDoc& document)
{
    std::uint16_t minX = 0;
    std::uint16_t minY = 0;
    std::uint16_t maxX = 0;
    std::uint16_t maxY = 0;
    document.GetCellExtent(minX, minY, maxX, maxY);
    if (minX > maxX || minY > maxY)
        return {};
    return {minX, minY, maxX, maxY};
}
