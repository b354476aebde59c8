#include "terrain/Terrain.h"

cTerrain::cTerrain(cTrackDoc* document, int) : document_(document) {}

void cTerrain::ErasePointsNear(float x, float y)
{
    constexpr float Radius = 5.0f;
    constexpr std::uint8_t Automatic = 1;
    for (PointRecord& point : pointRecords_)
    {
        const float dx = point.x - x;
        const float dy = point.y - y;
        if (point.kind == 0 && dx * dx + dy * dy < Radius * Radius)
            point.kind = Automatic;
    }
}
