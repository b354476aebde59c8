/*
 * Builds the geometry of one ground tile from the terrain's triangles and points. The constructor
 * takes in each valid triangle with a corner inside the tile, renumbers the points it uses to
 * compact 16-bit vertex indices, then fills the vertices and their texture layers in that same
 * order. The static helpers turn a ground texture name into a repeat length and keep texture
 * coordinates in a precise range.
 */
#include "terrain/TerrainBlock.h"

#include "common/ProgramLog.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{

constexpr float DefaultTextureScale = 10.0f;
constexpr float FoldPeriod = 16384.0f;
constexpr float FoldMirror = 8192.0f;

} // namespace

float cTerrainBlock::OriginOf(float coordinate)
{
    return std::trunc(coordinate / Size) * Size;
}

// The search for the slash starts at position 1, so a leading slash never counts as the end of a
// scale. "20/Sand.bmp" gives 20 and the file "Sand.bmp".
float cTerrainBlock::TextureScale(const std::string& grassName, std::string* file)
{
    const std::size_t slash = grassName.find('/', 1);
    if (slash == std::string::npos)
    {
        if (file != nullptr)
            *file = grassName;
        return DefaultTextureScale;
    }
    if (file != nullptr)
        *file = grassName.substr(slash + 1);
    // A folder such as "textures/" reads as 0: no scale to divide by.
    const auto scale = static_cast<float>(std::atof(grassName.substr(0, slash).c_str()));
    return std::isfinite(scale) && scale > 0.0f ? scale : DefaultTextureScale;
}

float cTerrainBlock::Fold(float w)
{
    // What a tiny scale makes of a coordinate may be beyond any count of
    // periods, or no number at all.
    if (!std::isfinite(w))
        return 0.0f;
    // The remainder is exact, as the periods taken off one by one were.
    if (w > FoldPeriod)
        w = std::fmod(w, FoldPeriod);
    // A triangle wave: 8192 stays, 10000 becomes 6384 and 16384 becomes 0. Neighbouring
    // coordinates stay neighbours across the fold, so the texture shows no jump.
    if (w > FoldMirror)
        w = FoldPeriod - w;
    return w;
}

bool cTerrainBlock::Contains(float x, float y) const
{
    return x >= originX_ && x <= originX_ + Size && y >= originY_ && y < originY_ + Size;
}

// Divides by textureScale, so it must not be 0. The braces start layerSlots_ as a list of one
// element, slot 0, which keeps grass as layer 0.
cTerrainBlock::cTerrainBlock(cTerrain& terrain, float originX, float originY, float textureScale)
    : originX_(originX), originY_(originY), layerSlots_{0}
{
    const std::size_t pointCount = terrain.GetPointCount();
    std::vector<std::int32_t> vertexOf(pointCount, -1);
    std::vector<std::size_t> pointOf;
    for (std::size_t t = 0; t < terrain.GetTriangleCount(); ++t)
    {
        const TerrainTriangle& triangle = terrain.GetTriangle(t);
        if (cTerrain::IsDeleted(triangle))
            continue;
        const bool valid = std::all_of(triangle.begin(), triangle.end(), [&](std::int32_t n)
                                       { return n >= 0 && static_cast<std::size_t>(n) < pointCount; });
        if (!valid)
        {
            LogTraceMessage("cTerrainBlock::cTerrainBlock", __LINE__, "Invalid Index");
            continue;
        }
        // One corner inside is enough, so a triangle across the border goes into the tiles on both
        // sides and leaves no gap between them.
        const bool contained = std::any_of(triangle.begin(), triangle.end(), [&](std::int32_t n)
                                           { return Contains(terrain.GetPointX(n), terrain.GetPointY(n)); });
        if (!contained)
            continue;
        // 16-bit indices hold at most 65536 vertices: a denser tile draws the
        // triangles that fit.
        const std::size_t fresh = std::count_if(triangle.begin(), triangle.end(),
                                                [&](std::int32_t n) { return vertexOf[n] < 0; });
        // With 65534 vertices held, a triangle bringing 2 new points still fits, while one
        // bringing 3 is skipped whole.
        if (pointOf.size() + fresh > std::numeric_limits<std::uint16_t>::max() + std::size_t{1})
            continue;
        for (const std::int32_t n : triangle)
        {
            if (vertexOf[n] < 0)
            {
                vertexOf[n] = static_cast<std::int32_t>(pointOf.size());
                pointOf.push_back(static_cast<std::size_t>(n));
            }
            indices_.push_back(static_cast<std::uint16_t>(vertexOf[n]));
        }
    }

    vertices_.reserve(pointOf.size());
    vertexLayer_.reserve(pointOf.size());
    for (const std::size_t n : pointOf)
    {
        const std::uint8_t slot = terrain.GetPointTexture(n);
        std::size_t layer = 0;
        if (slot != 0 && !terrain.GetTextureName(slot).empty())
        {
            // A slot not yet listed gives layer == layerSlots_.size(), which is the index it gets
            // when pushed. With slots {0, 7}, slot 4 becomes layer 2.
            layer = static_cast<std::size_t>(std::find(layerSlots_.begin(), layerSlots_.end(), slot) -
                                             layerSlots_.begin());
            if (layer == layerSlots_.size() && layer < MaxLayers)
                layerSlots_.push_back(slot);
            // Beyond the tenth texture a point shows grass.
            if (layer >= MaxLayers)
                layer = 0;
        }
        vertexLayer_.push_back(static_cast<std::uint8_t>(layer));

        const float x = terrain.GetPointX(n);
        const float y = terrain.GetPointY(n);
        const std::array<float, 3>& normal = terrain.GetPointNormal(n);
        const float u = Fold(x / textureScale);
        const float v = Fold(-y / textureScale);
        // With a scale of 10 and an origin of 1000, x = 1250 gives position 250, u = 125 and a
        // scaled u of 1250: the second pair is the folded coordinate back in metres.
        vertices_.push_back({{x - originX_, terrain.GetPointHeight(n), y - originY_},
                             {normal[0], normal[1], normal[2]},
                             OpaqueColour,
                             {u, v},
                             {u * textureScale, v * textureScale}});
    }
}

cTerrainBlock::~cTerrainBlock() = default;
