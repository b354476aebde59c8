#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class cTreeBlock;

// The document's tree blocks: the active ones and those the worker took out
// for the UI thread to delete. The view's worker adds the blocks ahead of
// the camera, builds them and takes out those gone out of range; the UI
// thread draws, invalidates and deletes them. Both hold the list's lock
// while they touch a block, so neither sees a block the other is changing.
class TreeBlockList
{
public:
    // What the worker goes by, left by the UI thread each frame.
    struct View
    {
        float cameraX = 0.0f;
        float cameraY = 0.0f;
        // Bearing of the view direction from +y towards +x.
        double heading = 0.0;
        float range = 0.0f;
        bool set = false;
    };

    TreeBlockList();
    ~TreeBlockList();
    TreeBlockList(const TreeBlockList&) = delete;
    TreeBlockList& operator=(const TreeBlockList&) = delete;

    void SetView(const View& view);
    View GetView() const;

    // Worker thread (terrain/draw/TreeBlockBuffers.cpp), one pass: a block at
    // every grid point of the fan ahead of the camera out to the range that
    // has none and whose origin lies in range; then along the active list
    // the first block that may go is taken out (one a pass) and the walk
    // ends, and blocks waiting for their geometry are built. Timed.
    void UpdateOnWorker();
    // Counter ticks of the worker's last pass.
    std::int64_t GetLastPassTicks() const { return passTicks_.load(std::memory_order_relaxed); }

    // UI thread: every active block, with the list held.
    template <typename Visit> void ForEach(Visit&& visit)
    {
        const std::lock_guard lock(mutex_);
        for (const std::unique_ptr<cTreeBlock>& block : active_)
            visit(*block);
    }
    // UI thread: appends a block at that origin unless one is active there.
    void EnsureAt(float originX, float originY);
    // UI thread: deletes what the worker took out.
    void DeleteDiscarded();
    // UI thread: deletes the active block whose origin holds (x, y), so that
    // it is built again with the trees standing there now.
    void Invalidate(float x, float y);
    // UI thread, with the worker stopped: deletes every block.
    void Clear();

    std::size_t Count() const;
    std::size_t DiscardedCount() const;
    // The trees of each active block, in list order.
    std::vector<int> TreeCounts() const;

private:
    bool IsActiveAt(float originX, float originY) const;

    mutable std::mutex mutex_;
    View view_;
    std::list<std::unique_ptr<cTreeBlock>> active_;
    std::list<std::unique_ptr<cTreeBlock>> discarded_;
    std::atomic<std::int64_t> passTicks_{0};
};
