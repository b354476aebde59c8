#pragma once

#include <list>
#include <memory>
#include <mutex>

class cTerrain;
class cTerrainBlock;

// The tiles drawn from one terrain surface, handed between the view's worker,
// which builds them, and the UI thread, which draws and deletes them. Each
// frame the UI thread leaves what the worker goes by: the camera, the
// terrain range and the ground texture's scale.
class TerrainBlockList
{
public:
    struct View
    {
        float cameraX = 0.0f;
        float cameraY = 0.0f;
        // Bearing of the view direction from +y towards +x.
        double heading = 0.0;
        float range = 0.0f;
        // A camera looking straight down has no view direction: the ground
        // shows all round it, this far from it in plan. None for a camera
        // that looks ahead.
        float reachAllRound = 0.0f;
        float textureScale = 10.0f;
        bool set = false;
    };

    TerrainBlockList();
    ~TerrainBlockList();
    TerrainBlockList(const TerrainBlockList&) = delete;
    TerrainBlockList& operator=(const TerrainBlockList&) = delete;

    void SetView(const View& view);
    View GetView() const;

    // Worker thread: builds the tile whose origin is (originX, originY)
    // unless it is listed. True when one was made.
    bool Ensure(cTerrain& terrain, float originX, float originY);
    // UI thread. The list is held while `visit` runs, so the worker adds no
    // tile meanwhile.
    template <typename Visit> void ForEach(Visit&& visit)
    {
        const std::lock_guard lock(mutex_);
        for (const std::unique_ptr<cTerrainBlock>& block : blocks_)
            visit(*block);
    }
    // UI thread (terrain/draw/TerrainBlockLayers.cpp): deletes the first
    // tile out of range or without buffers, at most one a frame to spread
    // the cost.
    void DiscardOne();
    // UI thread: deletes the first tile holding (x, y), so that it is built
    // again.
    void DropAt(float x, float y);
    // UI thread, with the worker stopped.
    void Clear();
    std::size_t Count() const;

private:
    mutable std::mutex mutex_;
    View view_;
    std::list<std::unique_ptr<cTerrainBlock>> blocks_;
};
