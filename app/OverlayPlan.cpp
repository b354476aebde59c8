#include "app/OverlayPlan.h"

bool cOverlayPlan::Equals(const cOverlayPlan& other) const
{
    return bitmapFile == other.bitmapFile && x == other.x && y == other.y && elevation == other.elevation &&
           xSize == other.xSize && ySize == other.ySize && atTerrainLevel == other.atTerrainLevel;
}
