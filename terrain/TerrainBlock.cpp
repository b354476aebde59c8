#include "terrain/TerrainBlock.h"

#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"
#include "platform/core/Host.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{

constexpr std::uint32_t OpaqueColour = 0xFFF0F0F0;
constexpr std::uint32_t TransparentColour = 0x00F0F0F0;
constexpr float DefaultTextureScale = 10.0f;
constexpr float FoldPeriod = 16384.0f;
constexpr float FoldMirror = 8192.0f;
// The ground is drawn this far below its heights, so that track and roads
// laid at terrain level stay above it.
constexpr float GroundDrop = 0.5f;
// Nearer than this a tile is drawn whichever way the camera looks.
constexpr float AlwaysDrawnDistance = 1000.0f;
constexpr int TriangleList = 4;
// The edges lie just above the ground they outline, so that it does not hide
// them.
constexpr float OutlineLift = 0.05f;

int LoadTexture(xDirectX& device, const std::string& name)
{
    return device.GetTextureCache().Load(ResolveTexturePath(GetProgramFolder() + "/Textures/", name), name);
}

} // namespace

float cTerrainBlock::OriginOf(float coordinate)
{
    return std::trunc(coordinate / Size) * Size;
}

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
    return static_cast<float>(std::atof(grassName.substr(0, slash).c_str()));
}

float cTerrainBlock::Fold(float w)
{
    while (w > FoldPeriod)
        w -= FoldPeriod;
    if (w > FoldMirror)
        w = FoldPeriod - w;
    return w;
}

bool cTerrainBlock::Contains(float x, float y) const
{
    return x >= originX_ && x <= originX_ + Size && y >= originY_ && y < originY_ + Size;
}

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
        const bool contained = std::any_of(triangle.begin(), triangle.end(), [&](std::int32_t n)
                                           { return Contains(terrain.GetPointX(n), terrain.GetPointY(n)); });
        if (!contained)
            continue;
        // 16-bit indices hold at most 65536 vertices: a denser tile draws the
        // triangles that fit.
        const std::size_t fresh = std::count_if(triangle.begin(), triangle.end(),
                                                [&](std::int32_t n) { return vertexOf[n] < 0; });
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
        vertices_.push_back({{x - originX_, terrain.GetPointHeight(n), y - originY_},
                             {normal[0], normal[1], normal[2]},
                             OpaqueColour,
                             {u, v},
                             {u * textureScale, v * textureScale}});
    }
}

cTerrainBlock::~cTerrainBlock()
{
    for (xObject* layer : layers_)
        delete layer;
    delete outline_;
}

bool cTerrainBlock::CreateLayers(xDirectX& device, const cTerrain& terrain, const std::string& grassFile)
{
    const int grass = LoadTexture(device, grassFile);
    for (std::size_t k = 0; k < layerSlots_.size(); ++k)
    {
        if (layers_[k] != nullptr)
            continue;
        xObject* layer = device.NewObject();
        if (layer == nullptr)
        {
            LogTraceMessage("cTerrainBlock::CreateBuffers", __LINE__, "Null object");
            return false;
        }
        layers_[k] = layer;
        const auto vertexCount = static_cast<int>(vertices_.size());
        void* data = nullptr;
        std::uint16_t* indices = nullptr;
        if (layer->CreateVertexBuffer(vertexCount, VertexStride, VertexFormat) != 0 ||
            layer->LockBuffer(data, -1) != 0 || layer->CreateIndexBuffer(static_cast<int>(indices_.size())) != 0 ||
            layer->LockIndexBuffer(indices) != 0)
        {
            platform::CurrentHost().Beep();
            LogTraceMessage("cTerrainBlock::CreateBuffers", __LINE__, "terrain block error");
            continue;
        }
        auto* out = static_cast<Vertex*>(data);
        for (std::size_t v = 0; v < vertices_.size(); ++v)
        {
            out[v] = vertices_[v];
            out[v].colour = IsOpaqueIn(v, static_cast<int>(k)) ? OpaqueColour : TransparentColour;
        }
        std::memcpy(indices, indices_.data(), indices_.size() * sizeof(std::uint16_t));
        layer->UnlockBuffer(-1);
        layer->UnlockIndexBuffer();

        int texture = grass;
        if (k > 0)
        {
            texture = LoadTexture(device, terrain.GetTextureName(layerSlots_[k]));
            if (texture < 0)
                texture = grass;
        }
        layer->SetTextureIndex(texture, 0);
        if (texture >= 0 && texture != grass)
            device.GetTextureCache().Release(texture);
        layer->SetIndexCount(static_cast<int>(indices_.size()));
        layer->SetPrimitiveCount(static_cast<int>(indices_.size() / 3));
        layer->SetPrimitiveType(TriangleList);
    }
    if (grass >= 0)
        device.GetTextureCache().Release(grass);
    return true;
}

bool cTerrainBlock::Render(xDirectX& device, const cTerrain& terrain, const std::string& grassFile,
                           const std::array<float, 3>& origin, float cameraX, float cameraY, bool outlined)
{
    if (IsEmpty())
        return false;
    if (!layersMade_)
        layersMade_ = CreateLayers(device, terrain, grassFile);
    if (!layersMade_ || layers_[0] == nullptr)
        return false;

    const float centreX = originX_ + Size / 2, centreY = originY_ + Size / 2;
    if (std::hypot(centreX - cameraX, centreY - cameraY) > AlwaysDrawnDistance)
    {
        double ex = 0, ey = 0, ez = 0, tx = 0, ty = 0, tz = 0;
        device.GetCameraPosition(ex, ey, ez);
        device.GetCameraTarget(tx, ty, tz);
        double difference = std::atan2(originX_ - cameraX, originY_ - cameraY) - std::atan2(tx - ex, tz - ez);
        while (difference > std::numbers::pi)
            difference -= 2 * std::numbers::pi;
        while (difference < -std::numbers::pi)
            difference += 2 * std::numbers::pi;
        if (std::fabs(difference) > std::numbers::pi / 2)
            return false;
    }
    for (xObject* layer : layers_)
    {
        if (layer == nullptr)
            continue;
        layer->SetPosition(originX_ - origin[0], -GroundDrop - origin[1], originY_ - origin[2]);
        layer->Render(-1, nullptr, nullptr, false, 0.0f);
    }
    if (outlined && outline_ == nullptr)
        outline_ = CreateOutline(device);
    if (outlined && outline_ != nullptr)
    {
        outline_->SetPosition(originX_ - origin[0], OutlineLift - GroundDrop - origin[1],
                              originY_ - origin[2]);
        outline_->Render(-1, nullptr, nullptr, false, 0.0f);
    }
    return true;
}

bool cTerrainBlock::ShouldDiscard(float cameraX, float cameraY, float range) const
{
    if (layers_[0] != nullptr && layers_[0]->IsReleased())
        return true;
    return std::hypot(originX_ - cameraX, originY_ - cameraY) > range;
}
