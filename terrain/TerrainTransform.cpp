#include "terrain/Terrain.h"

#include "network/LayoutTransform.h"

void cTerrain::Transform(const LayoutTransform& transform)
{
    // The worker must not read the points while they move.
    ClearTerrainBlocks();
    {
        const auto lock = Lock();
        for (std::size_t n = 0; n < positions_.size(); ++n)
        {
            PlanPosition& p = positions_[n];
            if (transform.InArea(p.x, p.y))
                transform.Apply(p.x, p.y, heights_[n]);
        }
        // A mirror turns every triangle anticlockwise, which would light the
        // ground from below.
        for (TerrainTriangle& triangle : triangles_)
        {
            if (!IsDeleted(triangle))
                TurnClockwise(triangle);
        }
        pointGrid_.Clear();
    }
    DropTriangleGrids();
    ComputeNormals();
    RegisterTriangles(0);
    ClearTerrainBlocks();
}
