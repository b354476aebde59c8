#pragma once

#include "app/DrawnObject.h"
#include "terrain/TerrainBlockList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class cTerrain;
class xDirectX;
class xObject;

// A 1000 m square tile of the ground, drawn once per texture used in it:
// every layer repeats the tile's triangles, and each vertex's alpha shows the
// layer's texture only at the points painted with it (the grass layer shows
// everywhere).
//
// The view's worker builds the tile's geometry from the surface into memory;
// the UI thread makes the layers' device buffers from it, draws them and
// deletes the tile. The surface's block list hands tiles over between them.
class cTerrainBlock
{
public:
    static constexpr float Size = 1000.0f;
    static constexpr int MaxLayers = 10;
    // The vertex layout handed to the device: position relative to the
    // origin (x, height, y), normal, colour, two texture coordinate pairs.
    static constexpr std::uint32_t VertexFormat = 0x252;
    static constexpr int VertexStride = 44;
    // The colour of a vertex that shows its layer's texture; elsewhere a
    // layer's vertices are transparent.
    static constexpr std::uint32_t OpaqueColour = 0xFFF0F0F0;

    struct Vertex
    {
        float position[3];
        float normal[3];
        std::uint32_t colour;
        float uv[2];
        float scaledUv[2];
    };
    static_assert(sizeof(Vertex) == VertexStride);

    // Worker thread, holding the surface's lock. `textureScale` is the
    // ground texture's repeat length in metres.
    cTerrainBlock(cTerrain& terrain, float originX, float originY, float textureScale);
    ~cTerrainBlock();
    cTerrainBlock(const cTerrainBlock&) = delete;
    cTerrainBlock& operator=(const cTerrainBlock&) = delete;

    float GetOriginX() const { return originX_; }
    float GetOriginY() const { return originY_; }
    // originX <= x <= originX + 1000 and originY <= y < originY + 1000: a
    // point on the east edge belongs to both tiles, one on the north edge to
    // the tile to the north.
    bool Contains(float x, float y) const;
    static float OriginOf(float coordinate);
    // The repeat length of the ground texture and its file: "20/Sand.bmp"
    // repeats every 20 m, a plain name every 10 m.
    static float TextureScale(const std::string& grassName, std::string* file = nullptr);
    // Texture coordinates beyond 8192 repeats are mirrored back, so that they
    // stay precise in single precision.
    static float Fold(float w);

    // The tile's vertices with the colour of the grass layer, the 16-bit
    // indices of its triangles, and the texture slot of each layer, grass
    // (slot 0) first.
    const std::vector<Vertex>& GetVertices() const { return vertices_; }
    const std::vector<std::uint16_t>& GetIndices() const { return indices_; }
    const std::vector<std::uint8_t>& GetLayerSlots() const { return layerSlots_; }
    // Whether vertex v shows layer k's texture.
    bool IsOpaqueIn(std::size_t v, int layer) const { return layer == 0 || vertexLayer_[v] == layer; }
    bool IsEmpty() const { return indices_.empty(); }

    // The drawing (terrain/draw/TerrainBlockLayers.cpp), for the view only.
    // UI thread: makes the layers' buffers on first use and draws them 0.5 m
    // below the heights, unless the tile lies more than 1000 m away behind
    // the camera (a camera looking straight down has nothing behind it).
    // `outlined` draws every triangle's edges over the ground as
    // well ("Outline Terrain"). True when drawn.
    bool Render(xDirectX& device, const cTerrain& terrain, const std::string& grassFile,
                const std::array<float, 3>& origin, const TerrainBlockList::View& camera, bool outlined);
    // Out of range, or its buffers were lost with the device.
    bool ShouldDiscard(float cameraX, float cameraY, float range) const;

private:
    bool CreateLayers(xDirectX& device, const cTerrain& terrain, const std::string& grassFile);
    // A line list of the triangles' edges, each shared edge once; see
    // terrain/draw/TerrainBlockOutline.cpp.
    xObject* CreateOutline(xDirectX& device) const;

    float originX_;
    float originY_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint8_t> vertexLayer_;
    std::vector<std::uint16_t> indices_;
    std::vector<std::uint8_t> layerSlots_;
    std::array<DrawnPtr<xObject>, MaxLayers> layers_;
    DrawnPtr<xObject> outline_;
    bool layersMade_ = false;
};
