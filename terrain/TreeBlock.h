#pragma once

#include "app/DrawnObject.h"
#include "terrain/DrawnTree.h"

#include <array>
#include <vector>

class cTrackDoc;
class xDirectX;
class xObject;

// The far trees of one 250 m square, drawn together as one object: two
// crossed upright quads per tree, each in both windings, from the tree
// atlas. The square is originX <= x < originX + 250, likewise in y.
//
// The UI thread takes the trees of the square (copies, in their drawn form)
// and makes and locks the vertex buffer; the view's worker writes the
// geometry into it; the UI thread unlocks it when it first draws the block.
// The block list hands blocks over between the two under its lock.
class cTreeBlock
{
public:
    static constexpr float Size = 250.0f;
    static constexpr int TrianglesPerTree = 8;

    cTreeBlock(float originX, float originY);
    // A block deleted with its buffer still locked lost it with the device:
    // it beeps and traces "Delete pending tree block".
    ~cTreeBlock();
    cTreeBlock(const cTreeBlock&) = delete;
    cTreeBlock& operator=(const cTreeBlock&) = delete;

    static float OriginOf(float coordinate);
    float GetOriginX() const { return originX_; }
    float GetOriginY() const { return originY_; }
    bool HasOrigin(float originX, float originY) const { return originX_ == originX && originY_ == originY; }
    bool Contains(float x, float y) const;

    // The drawing (terrain/draw/TreeBlockBuffers.cpp), for the view only.
    // UI thread: takes copies of the trees standing in the square; a block
    // with trees then needs its buffers.
    void CollectTrees(cTrackDoc& document);
    bool HasCollected() const { return collected_; }
    int GetTreeCount() const { return static_cast<int>(trees_.size()); }
    const std::vector<DrawnTree>& GetTrees() const { return trees_; }

    // UI thread: makes the object and its locked buffer for every tree,
    // with two vertices to spare. Nothing without trees.
    void CreateBuffers(xDirectX& device);
    // The buffer waits for the worker.
    bool NeedsBuild() const { return locked_ && !filled_; }
    // Worker thread: writes every tree's far billboard into the locked
    // buffer.
    void Build();
    // UI thread: unlocks the filled buffer and sets its triangles.
    void ReleaseBuffers();
    // UI thread: takes the trees and makes the buffers on first use, and
    // draws the block once the worker has filled it. True when drawn.
    bool Render(cTrackDoc& document, xDirectX& device, const std::array<float, 3>& renderOrigin);
    // Whether the block may go: its object was released with the device
    // (a locked one only then), or, unlocked, its origin lies beyond `range`
    // from the camera.
    bool CheckDiscard(float cameraX, float cameraY, float range);
    // Forgets the buffer's state, as when the block goes: the buffer goes
    // with it, locked or not.
    void ResetState();

    bool IsFilled() const { return filled_; }
    bool IsLocked() const { return locked_; }
    bool NeedsBuffers() const { return needsBuffers_; }
    const DrawnPtr<xObject>& GetObject() const { return object_; }

private:
    float originX_;
    float originY_;
    std::vector<DrawnTree> trees_;
    DrawnPtr<xObject> object_;
    float* vertexData_ = nullptr;
    // The trees the buffer was made for.
    int capacity_ = 0;
    bool collected_ = false;
    bool filled_ = false;
    bool needsBuffers_ = false;
    bool locked_ = false;
};
