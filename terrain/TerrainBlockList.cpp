/*
 * Keeps the list of finished tiles and the latest view behind one mutex. Ensure builds a missing
 * tile and puts it at the front; the other methods read or shorten the list. The view is copied in
 * and out whole, so a reader never sees half of an update.
 */
#include "terrain/TerrainBlockList.h"

#include "terrain/Terrain.h"
#include "terrain/TerrainBlock.h"

#include <algorithm>

// Defined here, where cTerrainBlock is complete, because the list's unique_ptr must be able to
// delete it.
TerrainBlockList::TerrainBlockList() = default;
TerrainBlockList::~TerrainBlockList() = default;

void TerrainBlockList::SetView(const View& view)
{
    const std::lock_guard lock(mutex_);
    view_ = view;
}

TerrainBlockList::View TerrainBlockList::GetView() const
{
    const std::lock_guard lock(mutex_);
    return view_;
}

// The mutex is free during the build, so drawing need not wait for it, and it is never held
// together with the surface's lock. Two threads calling this at once could both list the same
// tile. Origins are compared exactly.
bool TerrainBlockList::Ensure(cTerrain& terrain, float originX, float originY)
{
    float textureScale = 0.0f;
    {
        const std::lock_guard lock(mutex_);
        const bool listed = std::any_of(blocks_.begin(), blocks_.end(), [&](const auto& block)
                                        { return block->GetOriginX() == originX && block->GetOriginY() == originY; });
        if (listed)
            return false;
        textureScale = view_.textureScale;
    }
    std::unique_ptr<cTerrainBlock> block;
    {
        const auto surface = terrain.Lock();
        block = std::make_unique<cTerrainBlock>(terrain, originX, originY, textureScale);
    }
    const std::lock_guard lock(mutex_);
    blocks_.push_front(std::move(block));
    return true;
}

void TerrainBlockList::DropAt(float x, float y)
{
    const std::lock_guard lock(mutex_);
    const auto hit = std::find_if(blocks_.begin(), blocks_.end(),
                                  [&](const auto& block) { return block->Contains(x, y); });
    if (hit != blocks_.end())
        blocks_.erase(hit);
}

void TerrainBlockList::Clear()
{
    const std::lock_guard lock(mutex_);
    blocks_.clear();
}

std::size_t TerrainBlockList::Count() const
{
    const std::lock_guard lock(mutex_);
    return blocks_.size();
}
