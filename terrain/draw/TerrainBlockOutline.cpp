/*
 * Builds the line object that shows the edges of a terrain block's triangles. It gathers the edges
 * from the block's index list, copies the block's vertices in a single colour and writes one line
 * per edge. The caller owns the object returned; on null, Render asks again the next time outlines
 * are wanted.
 */
#include "terrain/TerrainBlock.h"

#include "common/ProgramLog.h"
#include "platform/gfx/Device.h"
#include "render/Device.h"
#include "render/RenderObject.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace
{

constexpr std::uint32_t OutlineColour = 0xFF303030;

} // namespace

xObject* cTerrainBlock::CreateOutline(xDirectX& device) const
{
    std::set<std::pair<std::uint16_t, std::uint16_t>> edges;
    // Neighbouring triangles share an edge but run through it in opposite directions. With the
    // smaller index first both give the same pair, and the set keeps one: triangles 0,1,2 and
    // 2,1,3 yield five edges, not six, hence ten indices.
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3)
    {
        for (int side = 0; side < 3; ++side)
        {
            const std::uint16_t a = indices_[t + side];
            const std::uint16_t b = indices_[t + (side + 1) % 3];
            edges.emplace(std::min(a, b), std::max(a, b));
        }
    }
    if (edges.empty())
        return nullptr;

    xObject* outline = device.NewObject();
    if (outline == nullptr)
        return nullptr;
    const auto vertexCount = static_cast<int>(vertices_.size());
    const auto indexCount = static_cast<int>(edges.size() * 2);
    void* data = nullptr;
    std::uint16_t* indices = nullptr;
    if (outline->CreateVertexBuffer(vertexCount, VertexStride, VertexFormat) != 0 ||
        outline->LockBuffer(data, -1) != 0 || outline->CreateIndexBuffer(indexCount) != 0 ||
        outline->LockIndexBuffer(indices) != 0)
    {
        LogTraceMessage("cTerrainBlock::CreateOutline", __LINE__, "terrain outline error");
        delete outline;
        return nullptr;
    }
    auto* out = static_cast<Vertex*>(data);
    // All vertices are copied in their order, so the block's indices hold for the outline
    // unchanged.
    for (std::size_t v = 0; v < vertices_.size(); ++v)
    {
        out[v] = vertices_[v];
        out[v].colour = OutlineColour;
    }
    for (const auto& [a, b] : edges)
    {
        *indices++ = a;
        *indices++ = b;
    }
    outline->UnlockBuffer(-1);
    outline->UnlockIndexBuffer();
    // Untextured, the lines take their colour from the material alone.
    outline->SetColour(OutlineColour);
    outline->SetIndexCount(indexCount);
    outline->SetPrimitiveCount(static_cast<int>(edges.size()));
    outline->SetPrimitiveType(static_cast<int>(platform::gfx::PrimitiveType::LineList));
    return outline;
}
