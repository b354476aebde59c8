#pragma once

#include "terrain/DrawnTree.h"

#include <array>
#include <cstdint>
#include <vector>

class CTrackView;
class cTreeItem;
class xDirectX;
class xObject;

// The trees near the camera, queued by the cell walk of a frame and drawn
// together as quads turned towards the camera, all from one texture atlas.
class TreeBillboards
{
public:
    // A tree as the queue keeps it.
    using Tree = DrawnTree;
    static constexpr int VerticesPerTree = 12;
    static constexpr int FarVerticesPerTree = 24;
    static constexpr int FloatsPerVertex = 8;
    static constexpr std::uint32_t VertexFormat = 0x112;
    static constexpr int VertexStride = 32;

    // The tree in its drawn form, which the record keeps from then on: kind
    // 1 is drawn as kind 14, and a bush of kind 4 is half as wide as it is
    // high. UI thread.
    static Tree DrawnForm(cTreeItem& tree);
    void Queue(cTreeItem& tree);
    bool IsEmpty() const { return trees_.empty(); }
    int Count() const { return static_cast<int>(trees_.size()); }
    const std::vector<Tree>& GetTrees() const { return trees_; }

    // Draws every queued tree as one temporary object and empties the queue.
    void Render(CTrackView& view, xDirectX& device);

    // The tree's 12 vertices (position, normal, u, v) seen from the plan
    // point `eye`, positions less `origin` (x, height, plan y).
    // From above (`fromAbove`, the plan camera) the first six are a square
    // at the tree's top showing the crown.
    static void EmitNearBillboard(const Tree& tree, float eyeX, float eyeY,
                                  const std::array<float, 3>& origin, float* vertices, bool fromAbove = false);
    // The tree's 24 vertices as a far tree of a block: two crossed upright
    // quads, each in both windings, positions less the block's origin.
    static void EmitFarBillboard(const Tree& tree, float originX, float originY, float* vertices);
    // The atlas every tree image comes from, as the texture cache names it.
    static void SetAtlasTexture(xObject& object);

private:
    std::vector<Tree> trees_;
};
