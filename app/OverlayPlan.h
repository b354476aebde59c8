#pragma once

#include <cstdint>
#include <string>

// A plan image laid over the layout, placed at (x, y) and sized in layout
// units; it lies at the terrain's level or at its own elevation.
class cOverlayPlan
{
public:
    double x = 0.0;
    double y = 0.0;
    double elevation = 0.0;
    std::string bitmapFile;
    std::uint8_t atTerrainLevel = 1;
    double xSize = 0.0;
    double ySize = 0.0;

    // The loader drops a plan equal to one already listed.
    bool Equals(const cOverlayPlan& other) const;
};
