/*
 * Searches the hot spots in recorded order, so an earlier one beats a nearer.
 */
#include "render/CabHotspot.h"

#include <cmath>

int CabHotspots::FindNear(int x, int y) const
{
    for (int i = 0; i < count && i < Capacity; ++i)
    {
        if (std::hypot(records[i].screenX - x, records[i].screenY - y) < 25.0)
            return i;
    }
    return -1;
}
