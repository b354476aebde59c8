/*
 * Draws a terrain block as a stack of layers over the same triangles, one for each texture slot,
 * and takes blocks out of the list again. The first Render that gets past the empty check makes
 * the layers; they differ only in their texture and in which vertices are opaque. Later calls
 * place the finished layers relative to the render origin and draw them in slot order, with the
 * edge lines on top when asked for. Discarding is a separate step, done one block at a time under
 * the list's lock.
 */
#include "terrain/TerrainBlock.h"

#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"
#include "platform/core/Host.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBlockList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{

constexpr std::uint32_t TransparentColour = 0x00F0F0F0;
// The ground is drawn this far below its heights, so that track and roads
// laid at terrain level stay above it.
constexpr float GroundDrop = 0.5f;
// Nearer than this a tile is drawn whichever way the camera looks.
constexpr float AlwaysDrawnDistance = 1000.0f;
constexpr int TerrainTriangleList = 4;
// The edges lie just above the ground they outline, so that it does not hide
// them.
constexpr float OutlineLift = 0.05f;

int LoadTexture(xDirectX& device, const std::string& name)
{
    return device.GetTextureCache().Load(ResolveTexturePath(GetProgramFolder() + "/Textures/", name), name);
}

} // namespace

// False means the device gave no object. The layers made up to then stay in place, and the next
// call skips them and carries on at the first empty slot.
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
        layers_[k].reset(layer);
        const auto vertexCount = static_cast<int>(vertices_.size());
        void* data = nullptr;
        std::uint16_t* indices = nullptr;
        if (layer->CreateVertexBuffer(vertexCount, VertexStride, VertexFormat) != 0 ||
            layer->LockBuffer(data, -1) != 0 ||
            layer->CreateIndexBuffer(static_cast<int>(indices_.size())) != 0 ||
            layer->LockIndexBuffer(indices) != 0)
        {
            platform::CurrentHost().Beep();
            LogTraceMessage("cTerrainBlock::CreateBuffers", __LINE__, "terrain block error");
            continue;
        }
        auto* out = static_cast<Vertex*>(data);
        // Every layer gets all vertices and all triangles of the block; the alpha in the vertex
        // colour decides where it shows. Between an opaque and a transparent vertex the colour is
        // interpolated, so a layer fades out across the triangle instead of ending at a hard edge.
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
            // Slot 0 is always grass. Another slot whose texture can't be loaded, which shows as a
            // negative index, falls back to it.
            texture = LoadTexture(device, terrain.GetTextureName(layerSlots_[k]));
            if (texture < 0)
                texture = grass;
        }
        layer->SetTextureIndex(texture, 0);
        // This gives back the hold taken by the load above. A layer that fell back to grass must
        // not do so here: grass was loaded once for all layers and is released once after the
        // loop.
        if (texture >= 0 && texture != grass)
            device.GetTextureCache().Release(texture);
        layer->SetIndexCount(static_cast<int>(indices_.size()));
        layer->SetPrimitiveCount(static_cast<int>(indices_.size() / 3));
        layer->SetPrimitiveType(TerrainTriangleList);
    }
    if (grass >= 0)
        device.GetTextureCache().Release(grass);
    return true;
}

// Returns true only when the block was drawn; an empty block, one without layers and one behind
// the camera give false.
bool cTerrainBlock::Render(xDirectX& device, const cTerrain& terrain, const std::string& grassFile,
                           const std::array<float, 3>& origin, const TerrainBlockList::View& camera,
                           bool outlined)
{
    if (IsEmpty())
        return false;
    // The flag stays false after a failure, so the next frame tries again.
    if (!layersMade_)
        layersMade_ = CreateLayers(device, terrain, grassFile);
    if (!layersMade_ || layers_[0] == nullptr)
        return false;

    // Distance is measured from the tile's centre. A view with a reach all round skips the test
    // for direction, since no tile is behind such a camera.
    const float centreX = originX_ + Size / 2, centreY = originY_ + Size / 2;
    if (camera.reachAllRound == 0.0f &&
        std::hypot(centreX - camera.cameraX, centreY - camera.cameraY) > AlwaysDrawnDistance)
    {
        double ex = 0, ey = 0, ez = 0, tx = 0, ty = 0, tz = 0;
        device.GetCameraPosition(ex, ey, ez);
        device.GetCameraTarget(tx, ty, tz);
        double difference =
            std::atan2(originX_ - camera.cameraX, originY_ - camera.cameraY) - std::atan2(tx - ex, tz - ez);
        // Both angles lie between -pi and pi, so their difference can be almost a full turn
        // although the directions nearly agree: 3.0 - (-3.0) = 6.0 becomes about -0.28 here.
        // Without this step such a tile, almost straight ahead, would be taken as lying behind.
        while (difference > std::numbers::pi)
            difference -= 2 * std::numbers::pi;
        while (difference < -std::numbers::pi)
            difference += 2 * std::numbers::pi;
        if (std::fabs(difference) > std::numbers::pi / 2)
            return false;
    }
    for (const DrawnPtr<xObject>& layer : layers_)
    {
        if (layer == nullptr)
            continue;
        // Device coordinates have the height second, so the terrain's y goes into the third place.
        layer->SetPosition(originX_ - origin[0], -GroundDrop - origin[1], originY_ - origin[2]);
        layer->Render(-1, nullptr, nullptr, false, 0.0f);
    }
    if (outlined && outline_ == nullptr)
        outline_.reset(CreateOutline(device));
    if (outlined && outline_ != nullptr)
    {
        // The lines end up at 0.05 - 0.5 = -0.45 m, just over the ground at -0.5 m.
        outline_->SetPosition(originX_ - origin[0], OutlineLift - GroundDrop - origin[1],
                              originY_ - origin[2]);
        outline_->Render(-1, nullptr, nullptr, false, 0.0f);
    }
    return true;
}

bool cTerrainBlock::ShouldDiscard(float cameraX, float cameraY, float range) const
{
    // Layer 0 stands for the whole block: once the device has released it, the block goes whatever
    // its distance, and has to be made anew.
    if (layers_[0] != nullptr && layers_[0]->IsReleased())
        return true;
    return std::hypot(originX_ - cameraX, originY_ - cameraY) > range;
}

// Takes out at most one block per call, the first that qualifies; others wait for later calls.
void TerrainBlockList::DiscardOne()
{
    const std::lock_guard lock(mutex_);
    const auto out = std::find_if(blocks_.begin(), blocks_.end(),
                                  [this](const auto& block) {
                                      return block->ShouldDiscard(view_.cameraX, view_.cameraY, view_.range);
                                  });
    if (out != blocks_.end())
        blocks_.erase(out);
}
